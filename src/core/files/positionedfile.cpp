#include "core/files/positionedfile.h"

#include <QCoreApplication>

namespace Core {

std::optional<quint8> PositionedFile::readByte(qint64 offset)
{
    char byte = 0;
    if (!read(offset, &byte, 1))
        return std::nullopt;
    return quint8(byte);
}

QString PositionedFile::folderRefusal()
{
    return QCoreApplication::translate("PositionedFile", "It is a folder, not a save state.");
}

QString PositionedFile::pipeRefusal()
{
    return QCoreApplication::translate("PositionedFile", "It is a pipe or socket, not a save state.");
}

QString PositionedFile::deviceRefusal()
{
    return QCoreApplication::translate("PositionedFile", "It is a device, not a save state.");
}

QString PositionedFile::otherRefusal()
{
    return QCoreApplication::translate("PositionedFile", "It is not a regular file.");
}

QString PositionedFile::endedBefore(qint64 offset)
{
    return QCoreApplication::translate("PositionedFile", "The file ended before byte %1.").arg(offset + 1);
}

QString PositionedFile::notWritten(qint64 offset)
{
    return QCoreApplication::translate("PositionedFile", "Byte %1 could not be written.").arg(offset + 1);
}

} // namespace Core
