// The states of Mesen-S, as RetroArch's Mesen-S core writes them inside its
// block MEM: "MSS" (as Mesen 2's own), the emulator's version (u32), the
// state format's version (u32, 9), the ROM's SHA-1 as 40 characters (the
// core writes 40 "X"s), a flag (1 for a Game Boy game, which Mesen-S also
// plays), the ROM's file name (its length, u32, then its bytes), then
// blocks, each its length (u32) and its data, uncompressed, and zeros to
// the end of the room the core asked RetroArch for. The second block is the
// memory manager's, and holds the WRAM 22 bytes in.
#pragma once

#include "core/formats/formats.h"

#include <QByteArrayView>

namespace Core::MesenS {

// Whether a core's state is one of Mesen-S's: "MSS" and format 9, which
// Mesen 2's own files (format 4) never carry.
bool isMesenS(QByteArrayView state);

// Where the WRAM lies in content whose bytes from `base` on are the state,
// `state`, written by the core inside `frontend` ("RetroArch").
Located locate(QByteArrayView state, qint64 base, const QString &frontend);

} // namespace Core::MesenS
