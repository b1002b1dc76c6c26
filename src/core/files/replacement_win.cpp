// Replacing a whole file on Windows. The file's security descriptor is the
// folder's to give, and a rename's new entry needs no flush of its own, so
// only the new bytes are put on the disk here.
#include "core/files/replacement.h"
#include "core/files/positionedfile.h"

#include <QSaveFile>

#include <io.h>
#include <windows.h>

namespace Core::Replacement {

QString systemError(int code)
{
    return PositionedFile::systemError(code);
}

QString noSuchFile()
{
    return systemError(ERROR_FILE_NOT_FOUND);
}

QString keepOwner(QSaveFile &, const QString &)
{
    return {};
}

QString syncFile(QSaveFile &file)
{
    if (!file.flush())
        return file.errorString();
    const int fd = file.handle();
    if (fd < 0)
        return {}; // QSaveFile's commit flushes what it holds itself
    const auto handle = HANDLE(_get_osfhandle(fd));
    if (handle != INVALID_HANDLE_VALUE && !FlushFileBuffers(handle))
        return systemError(int(GetLastError()));
    return {};
}

QString syncFolder(const QString &)
{
    return {};
}

} // namespace Core::Replacement
