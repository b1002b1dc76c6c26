#include "savestatefile.h"

#include <QCoreApplication>

namespace Process {

int SaveStateFile::s_flushFailure = 0;

void SaveStateFile::setFlushFailure(int systemError)
{
    s_flushFailure = systemError;
}

bool SaveStateFile::flush()
{
    if (s_flushFailure != 0) {
        m_error = systemError(s_flushFailure);
        return false;
    }
    return syncToDisk();
}

std::optional<quint8> SaveStateFile::readByte(qint64 offset)
{
    char byte = 0;
    if (!read(offset, &byte, 1))
        return std::nullopt;
    return quint8(byte);
}

QString SaveStateFile::folderRefusal()
{
    return QCoreApplication::translate("SaveStateFile", "It is a folder, not a save state.");
}

QString SaveStateFile::pipeRefusal()
{
    return QCoreApplication::translate("SaveStateFile", "It is a pipe or socket, not a save state.");
}

QString SaveStateFile::deviceRefusal()
{
    return QCoreApplication::translate("SaveStateFile", "It is a device, not a save state.");
}

QString SaveStateFile::otherRefusal()
{
    return QCoreApplication::translate("SaveStateFile", "It is not a regular file.");
}

QString SaveStateFile::endedBefore(qint64 offset)
{
    return QCoreApplication::translate("SaveStateFile", "The file ended before byte %1.").arg(offset + 1);
}

QString SaveStateFile::notWritten(qint64 offset)
{
    return QCoreApplication::translate("SaveStateFile", "Byte %1 could not be written.").arg(offset + 1);
}

} // namespace Process
