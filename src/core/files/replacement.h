// Replacing a whole file, for every save state that is not changed where
// its counters stand: compressed ones, ones whose format packs its own
// content, and those in an archive.
//
// QSaveFile writes the new bytes to a temporary file beside the old one and
// renames it over the old one only when everything before went well, keeping
// the old file's permissions; it follows links to the file they name. Added
// here is what it leaves out: the new file's bytes are on the disk before the
// rename (QSaveFile ignores a flush that fails), the file keeps its owner and
// group where the user may keep them, and the folder's new entry is on the
// disk after it. So a save stopped at any moment leaves the old file or the
// new one, and a step that fails leaves the old file untouched and no
// temporary file behind.
#pragma once

#include <QString>

class QSaveFile;

namespace Core::Replacement {

// A sentence for the person, without the path: what the platform says of
// the system error `code` (errno, or a Windows error code).
QString systemError(int code);

// The system's own words for a file that is not there.
QString noSuchFile();

// The platform's part of the steps: each gives an empty text on success,
// otherwise why it failed.
QString keepOwner(QSaveFile &file, const QString &original);
QString syncFile(QSaveFile &file);
QString syncFolder(const QString &folder);

} // namespace Core::Replacement
