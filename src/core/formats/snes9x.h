// The snapshots of Snes9x: its own save states, also what RetroArch's
// Snes9x core keeps inside a RetroArch state.
//
// A snapshot is "#!s9xsnp:", four digits of version and a newline, then
// blocks to its last byte: a three-character name, a colon, six digits of
// length, a colon, and the block's bytes. The block RAM is the WRAM; the
// block SHO, where there is one, a screenshot.
#pragma once

#include "core/formats/formats.h"

#include <QByteArrayView>

namespace Core::Snes9x {

inline constexpr QByteArrayView Signature = "#!s9xsnp:";
// The older snapshots that RetroArch's snes9x2002 core writes: the same
// blocks after "#!snes9x:" and four digits of version.
inline constexpr QByteArrayView Signature2002 = "#!snes9x:";

// Where the block RAM lies in content whose bytes from `base` on are the
// snapshot, `snapshot`, of either signature; `name` is the emulator's name
// for messages.
Located locate(QByteArrayView snapshot, qint64 base, const QString &name);

// The screenshot a snapshot keeps in its block SHO, where it keeps one.
Picture picture(const QByteArray &snapshot);

// Where Snes9x keeps its states (places.h).
QStringList stateFolders(const Home &home);

} // namespace Core::Snes9x
