// The form of a path that Windows' wide-character file calls (CreateFileW
// and the like) take at any length.
//
// Given a path as it comes, those calls refuse one of more than 260
// characters (MAX_PATH), even though the file system holds longer ones. With
// the prefix \\?\ they take it whole, as it is: no "." or ".." is resolved
// and no "/" becomes "\". So an absolute path gets the prefix after those
// are resolved here: C:\dir\f becomes \\?\C:\dir\f, and a share's
// \\server\share\dir\f becomes \\?\UNC\server\share\dir\f. A path that
// already has the form (\\?\) or names a device (\\.\) stays as it is, and a
// relative one only gets Windows' separators.
//
// Plain string work, the same on every platform, so that it is tested
// everywhere; only the Windows positioned file uses it.
#pragma once

#include <QString>

namespace Core {

QString extendedLengthPath(const QString &path);

} // namespace Core
