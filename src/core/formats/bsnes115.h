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

#include <array>
#include <optional>
#include <span>

namespace Core::Bsnes115 {

// Whether a state that begins with "BST1" is of this serializer rather than
// bsnes-mercury's: a version text where bsnes-mercury keeps its version
// number and the ROM's hash.
bool isBsnes115(QByteArrayView state);

// A version of the serializer whose layout the editor knows: its version
// text, the core that writes it as players know it, and the state's whole
// size but the cartridge's RAM with the accurate PPU and with the fast one
// (which keeps less of the PPU's state, after the WRAM); none where that
// PPU's layout was never measured, and so is refused. The layout before the
// WRAM is the same in each.
struct Version
{
    QByteArrayView text;
    const char *core;
    std::array<std::optional<qint64>, 2> sizeWithoutRam;
};

// bsnes 115.1, its own and its libretro core's; measured on states that
// bsnes and RetroArch 1.14 wrote (tests/emulators/ makes them again).
inline constexpr Version Bsnes1151{"115.1", "bsnes", {287612, 282231}};
// bsnes-hd beta's libretro core, which has the fast PPU alone.
inline constexpr Version BsnesHd1142{"114.2", "bsnes-hd beta", {std::nullopt, 347765}};

// Where the WRAM lies in content whose bytes from `base` on are the
// serializer, `state`, of one of `versions`; `frontend` is the program it
// was saved in ("RetroArch"), or empty for bsnes's own.
Located locate(QByteArrayView state, qint64 base, const QString &frontend, std::span<const Version> versions);

} // namespace Core::Bsnes115
