/*
 * Holds the platform-neutral half of PositionedFile: a one-byte read built on the virtual read,
 * and every user-facing message for failures and refusals. A system error is turned into the
 * editor's own sentence plus the system's words. Byte positions in messages are counted from one.
 */
#include "core/files/positionedfile.h"

#include <QCoreApplication>

namespace Core {

std::optional<quint8> PositionedFile::readByte(qint64 offset)
{
    // read sets the error string when it fails, so a caller of readByte finds out why from
    // errorString().
    char byte = 0;
    if (!read(offset, &byte, 1))
        return std::nullopt;
    // Converted through quint8 so that a stored 0xFF reads as 255 and not as a negative char.
    return quint8(byte);
}

QString PositionedFile::explained(Failure failure, int code, const QString &systemText)
{
    QString own;
    switch (failure) {
    case Failure::Denied:
        own = QCoreApplication::translate("PositionedFile", "The system does not allow the editor to do this.");
        break;
    case Failure::Missing:
        own = QCoreApplication::translate("PositionedFile", "The file or its folder is not there.");
        break;
    case Failure::Full:
        own = QCoreApplication::translate("PositionedFile", "The disk is full.");
        break;
    case Failure::ReadOnly:
        own = QCoreApplication::translate("PositionedFile", "The disk or the file can only be read.");
        break;
    case Failure::InUse:
        own = QCoreApplication::translate("PositionedFile", "Another program holds the file.");
        break;
    case Failure::Device:
        own = QCoreApplication::translate("PositionedFile", "The disk or the network could not be read or written.");
        break;
    case Failure::Other:
        own = QCoreApplication::translate("PositionedFile", "The system could not read or write the file.");
        break;
    }
    // The system's text is trimmed first, so text made only of blanks counts as none.
    QString text = systemText.trimmed();
    // With no system words and no more specific failure, the bare code is the only detail left, so
    // it is shown as a number.
    if (text.isEmpty() && failure == Failure::Other)
        //: After "The system could not read or write the file.", where the system has no words for it;
        //: %1 is its error number.
        return own + u' ' + QCoreApplication::translate("PositionedFile", "It gives error number %1.").arg(code);
    if (text.isEmpty())
        return own;
    // A final period makes the system's text end like the editor's sentence before it.
    if (!text.endsWith(u'.'))
        text += u'.';
    //: %1 is the editor's own sentence, %2 the system's text, in the system's language.
    return QCoreApplication::translate("PositionedFile", "%1 (%2)").arg(own, text);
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
    return QCoreApplication::translate("PositionedFile", "It is not an ordinary file, so it holds no save state.");
}

QString PositionedFile::endedBefore(qint64 offset)
{
    // Offsets count from zero, but the message counts from one: offset 0 is "byte 1".
    return QCoreApplication::translate("PositionedFile", "The file ended before byte %1.").arg(offset + 1);
}

QString PositionedFile::notWritten(qint64 offset)
{
    return QCoreApplication::translate("PositionedFile", "Byte %1 could not be written.").arg(offset + 1);
}

} // namespace Core
