/*
 * Builds the translated sentences the ZIP reader and the splice give for an archive they cannot
 * use, all in the "Formats" translation context. Each damage message wraps its reason in the frame
 * that damaged() builds. unknownMethod, encrypted and the two memory messages are whole sentences
 * of their own.
 */
#include "core/formats/zipfaults.h"

#include <QCoreApplication>

namespace Core::Archive::Faults {

// The frame ends with its own full stop, so `why` is a clause without one; the %1 placeholder lets
// a translation move it within the sentence.
QString damaged(const QString &why)
{
    return QCoreApplication::translate("Formats", "The ZIP archive is damaged: %1.").arg(why);
}

QString directoryMissing()
{
    return damaged(QCoreApplication::translate("Formats", "its directory is missing or cut off"));
}

QString inconsistent()
{
    return damaged(QCoreApplication::translate("Formats", "its directory does not agree with its entries"));
}

QString checksumWrong()
{
    return damaged(QCoreApplication::translate("Formats", "an entry's checksum does not match its bytes"));
}

QString descriptorDisagrees()
{
    return damaged(QCoreApplication::translate("Formats", "an entry's data descriptor does not agree with its directory"));
}

QString entryLonger()
{
    return damaged(QCoreApplication::translate("Formats", "an entry holds more than its directory says"));
}

QString entryShorter()
{
    return damaged(QCoreApplication::translate("Formats", "an entry holds less than its directory says"));
}

QString unknownMethod()
{
    return QCoreApplication::translate("Formats",
                                       "The ZIP archive holds an entry compressed in a way the editor does not know.");
}

QString encrypted()
{
    return QCoreApplication::translate("Formats", "The ZIP archive holds an encrypted entry.");
}

QString noMemoryToRead()
{
    return QCoreApplication::translate("Formats", "There is not enough memory to read the archive.");
}

// The splice gives this when deflating the new data fails, before it writes anything.
QString noMemoryToWrite()
{
    return QCoreApplication::translate("Formats", "There is not enough memory to write the archive; nothing was changed.");
}

} // namespace Core::Archive::Faults
