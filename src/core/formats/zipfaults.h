// What the editor says of a ZIP archive it cannot read or write, the same
// whether libzip found the fault while reading (archive.cpp) or the splice
// while writing (zipsplice.cpp).
#pragma once

#include <QString>

namespace Core::Archive::Faults {

// "The ZIP archive is damaged: `why`."
QString damaged(const QString &why);
QString directoryMissing();
QString inconsistent();
QString checksumWrong();
QString descriptorDisagrees();
QString entryLonger();
QString entryShorter();

QString unknownMethod();
QString encrypted();
QString noMemoryToRead();
QString noMemoryToWrite();

} // namespace Core::Archive::Faults
