#include "savestatefile.h"

#include "fieldmap.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Process {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why a file of this kind cannot be a save state, or empty when it can.
QString refusal(const struct stat &info)
{
    if (S_ISREG(info.st_mode)) {
        if (info.st_size < MinimumFileSize) {
            return QStringLiteral("The file is %1 %2 long; a save state has at least %3 bytes.")
                .arg(info.st_size)
                .arg(info.st_size == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"))
                .arg(MinimumFileSize);
        }
        return {};
    }
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("It is a folder, not a save state.");
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))
        return QStringLiteral("It is a pipe or socket, not a save state.");
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return QStringLiteral("It is a device, not a save state.");
    return QStringLiteral("It is not a regular file.");
}

} // namespace

SaveStateFile::~SaveStateFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString SaveStateFile::open(const QString &path, Mode mode)
{
    const QByteArray name = QFile::encodeName(path);

    // Look before opening: opening a FIFO would wait for a writer, and opening
    // some devices has effects of its own.
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return m_error = systemError(errno) + u'.';
    if (QString why = refusal(info); !why.isEmpty())
        return m_error = why;

    const int flags = (mode == Mode::Read ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = -1;
    do {
        fd = ::open(name.constData(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return m_error = systemError(errno) + u'.';

    // The path may name something else by now. A read of whatever was opened
    // fails on its own (a pipe cannot seek, a short file ends early), but a
    // write could lengthen a file, so a writer judges what it opened.
    if (mode == Mode::ReadWrite) {
        QString why;
        if (::fstat(fd, &info) != 0)
            why = systemError(errno) + u'.';
        else
            why = refusal(info);
        if (!why.isEmpty()) {
            ::close(fd);
            return m_error = why;
        }
    }
    m_fd = fd;
    m_error.clear();
    return {};
}

std::optional<quint8> SaveStateFile::readByte(qint64 offset)
{
    unsigned char byte = 0;
    ssize_t n = 0;
    do {
        n = ::pread(m_fd, &byte, 1, off_t(offset));
    } while (n < 0 && errno == EINTR);
    if (n == 1)
        return byte;
    m_error = n == 0 ? QStringLiteral("The file ended before byte %1.").arg(offset + 1)
                     : systemError(errno) + u'.';
    return std::nullopt;
}

bool SaveStateFile::writeByte(qint64 offset, quint8 value)
{
    const unsigned char byte = value;
    ssize_t n = 0;
    do {
        n = ::pwrite(m_fd, &byte, 1, off_t(offset));
    } while (n < 0 && errno == EINTR);
    if (n == 1)
        return true;
    m_error = n == 0 ? QStringLiteral("Byte %1 could not be written.").arg(offset + 1)
                     : systemError(errno) + u'.';
    return false;
}

bool SaveStateFile::close()
{
    if (m_fd < 0)
        return true;
    const int fd = m_fd;
    m_fd = -1;
    // POSIX leaves the descriptor closed even when close() reports EINTR.
    if (::close(fd) == 0 || errno == EINTR)
        return true;
    m_error = systemError(errno) + u'.';
    return false;
}

} // namespace Process

