/*
 * Reads single bytes of a save state through read() and builds the translated messages that say
 * why a path was refused or an access failed. Messages count bytes from one while offsets count
 * from zero.
 */
#include "savestatefile.h"

#include <QCoreApplication>

namespace Core {

std::optional<quint8> SaveStateFile::readByte(qint64 offset)
{
    // Starts at zero so that a failed read never hands back an indeterminate value. A failure
    // yields nothing, not zero.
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
    // The offset is turned into a 1-based position for the player, so a failure at offset 0 is
    // reported as byte 1.
    return QCoreApplication::translate("SaveStateFile", "The file ended before byte %1.").arg(offset + 1);
}

QString SaveStateFile::notWritten(qint64 offset)
{
    return QCoreApplication::translate("SaveStateFile", "Byte %1 could not be written.").arg(offset + 1);
}

} // namespace Core
