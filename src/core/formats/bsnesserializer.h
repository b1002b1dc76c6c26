// What every bsnes serializer the editor reads has in common: bsnes 115.1's
// (bsnes115.h), bsnes-mercury's (bsnesmercury.h) and that of Mednafen's
// bsnes-based module (mednafen.cpp) all begin with the same signature and
// keep the game's 2 KiB of cartridge RAM before the WRAM.
#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace Core::BsnesSerializer {

inline constexpr QByteArrayView Signature = "BST1";
inline constexpr qint64 GameSram = 2048;

} // namespace Core::BsnesSerializer
