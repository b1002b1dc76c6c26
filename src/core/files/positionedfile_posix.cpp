// The save-state file on POSIX systems: open(2), pread(2), pwrite(2),
// fdatasync(2).
#include "core/files/positionedfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Core {

QString PositionedFile::systemError(int code)
{
    Failure failure = Failure::Other;
    switch (code) {
    case EACCES:
    case EPERM:
        failure = Failure::Denied;
        break;
    case ENOENT:
    case ENOTDIR:
        failure = Failure::Missing;
        break;
    case ENOSPC:
    case EDQUOT:
        failure = Failure::Full;
        break;
    case EROFS:
        failure = Failure::ReadOnly;
        break;
    case EBUSY:
    case ETXTBSY:
        failure = Failure::InUse;
        break;
    case EIO:
    case ENXIO:
    case ENODEV:
    case ETIMEDOUT:
    case EHOSTDOWN:
        failure = Failure::Device;
        break;
    default:
        break;
    }
    return explained(failure, code, systemText(code));
}

QString PositionedFile::systemText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

PositionedFile::~PositionedFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString PositionedFile::open(const QString &path, Mode mode)
{
    const QByteArray name = QFile::encodeName(path);
    // Why a file of this kind cannot be opened as a save state, or empty when it can.
    const auto judge = [](const struct stat &info) -> QString {
        if (S_ISREG(info.st_mode))
            return {};
        if (S_ISDIR(info.st_mode))
            return folderRefusal();
        if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))
            return pipeRefusal();
        if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
            return deviceRefusal();
        return otherRefusal();
    };

    // Look before opening: opening a FIFO would wait for a writer, and opening
    // some devices has effects of its own.
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return m_error = systemError(errno);
    if (QString why = judge(info); !why.isEmpty())
        return m_error = why;

    const int flags = (mode == Mode::Read ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = -1;
    do {
        fd = ::open(name.constData(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return m_error = systemError(errno);

    // The path may name something else by now. A read of whatever was opened
    // fails on its own (a pipe cannot seek, a short file ends early), but a
    // write could lengthen a file, so a writer judges what it opened.
    if (mode == Mode::ReadWrite) {
        QString why;
        if (::fstat(fd, &info) != 0)
            why = systemError(errno);
        else
            why = judge(info);
        if (!why.isEmpty()) {
            ::close(fd);
            return m_error = why;
        }
    }
    m_fd = fd;
    m_size = info.st_size;
    m_error.clear();
    return {};
}

bool PositionedFile::read(qint64 offset, char *data, qint64 length)
{
    while (length > 0) {
        const ssize_t n = ::pread(m_fd, data, size_t(length), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_error = n == 0 ? endedBefore(offset) : systemError(errno);
            return false;
        }
        data += n;
        offset += n;
        length -= n;
    }
    return true;
}

bool PositionedFile::writeByte(qint64 offset, quint8 value)
{
    const unsigned char byte = value;
    ssize_t n = 0;
    do {
        n = ::pwrite(m_fd, &byte, 1, off_t(offset));
    } while (n < 0 && errno == EINTR);
    if (n == 1)
        return true;
    m_error = n == 0 ? notWritten(offset) : systemError(errno);
    return false;
}

bool PositionedFile::flush()
{
    int result = 0;
    do {
        result = ::fdatasync(m_fd);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return true;
    m_error = systemError(errno);
    return false;
}

bool PositionedFile::close()
{
    if (m_fd < 0)
        return true;
    const int fd = m_fd;
    m_fd = -1;
    // POSIX leaves the descriptor closed even when close() reports EINTR.
    if (::close(fd) == 0 || errno == EINTR)
        return true;
    m_error = systemError(errno);
    return false;
}

} // namespace Core
