// One entry of a ZIP archive given new bytes, and every other byte of the
// archive kept as it was: the entries before it and after it with their
// local headers, extra fields, data descriptors and data, the central
// directory's records with their times, extra fields and comments, and
// whatever lies between them. What changes is the chosen entry's data, its
// CRC-32 and sizes where its local header, data descriptor and directory
// record keep them, and the offsets that point past it.
//
// libzip reads and checks the archive first (archive.cpp); this works on an
// archive it accepted, and checks again every field it relies on.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace Core::Archive {

// The archive with its entry at `index` (the central directory's order)
// holding `data`, compressed as the entry was (stored or deflated). A
// sentence saying what is wrong, or an empty string.
QString spliceEntry(QByteArrayView archive, qint64 index, QByteArrayView data, QByteArray *out);

} // namespace Core::Archive
