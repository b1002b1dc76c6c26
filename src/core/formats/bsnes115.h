// The serializer of bsnes 115.1, which its own save states (bsnes.cpp) pack,
// and which RetroArch's bsnes core writes inside its block MEM (or, from
// older RetroArch versions, alone): unlike bsnes-mercury's.
//
// The serializer begins with "BST1", its whole size (u32), the version text
// ("115.1", padded with zeros to 16 bytes), a 512-byte description, and two
// flags (synchronised, fast PPU). The machine follows: the random number
// generator's state, the cartridge's RAM, the CPU's registers, and the WRAM.
#pragma once

#include "core/formats/formats.h"

#include <QByteArrayView>

namespace Core::Bsnes115 {

// Whether a state that begins with "BST1" is of this serializer rather than
// bsnes-mercury's: a version text where bsnes-mercury keeps its version
// number and the ROM's hash.
bool isBsnes115(QByteArrayView state);

// Where the WRAM lies in content whose bytes from `base` on are the
// serializer, `state`, of a save state called `name` in messages.
Located locate(QByteArrayView state, qint64 base, const QString &name);

} // namespace Core::Bsnes115
