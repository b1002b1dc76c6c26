// Replacing a whole file on POSIX systems: fchown(2), fdatasync(2), and
// fsync(2) on the folder.
#include "core/files/replacement.h"
#include "core/files/positionedfile.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Core::Replacement {

QString systemError(int code)
{
    return PositionedFile::systemError(code);
}

QString noSuchFile()
{
    return systemError(ENOENT);
}

QString keepOwner(QSaveFile &file, const QString &original)
{
    struct stat info {};
    if (::stat(QFile::encodeName(original).constData(), &info) != 0)
        return systemError(errno);
    // Only root may give a file away; anyone may pass it to a group of their
    // own. What cannot be kept is left as the new file has it.
    if (::fchown(file.handle(), info.st_uid, info.st_gid) != 0
        && ::fchown(file.handle(), uid_t(-1), info.st_gid) != 0) {
        // Neither: the new file keeps the owner and group it was made with.
    }
    return {};
}

QString syncFile(QSaveFile &file)
{
    if (!file.flush())
        return file.errorString();
    int result = 0;
    do {
        result = ::fdatasync(file.handle());
    } while (result != 0 && errno == EINTR);
    return result == 0 ? QString() : systemError(errno);
}

QString syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return systemError(errno);
    int result = 0;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    const QString error = result == 0 ? QString() : systemError(errno);
    ::close(fd);
    return error;
}

} // namespace Core::Replacement
