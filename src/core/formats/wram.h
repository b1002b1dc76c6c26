#pragma once

#include <QtGlobal>

// The console's work RAM (WRAM), as every emulator keeps it: 128 KiB, and
// the game's counter bytes at the same addresses in all of them
// (core/counters.h). Only the file around the WRAM differs from one
// emulator to the next.
namespace Core::Wram {

inline constexpr qint64 Size = 131072;

// How much of the WRAM a state must hold for the editor: up to the last
// counter byte (core/counters.h checks that it is). Only a state written in
// place may end there; every other format holds all of it.
inline constexpr qint64 NeededSize = 0x1423;

} // namespace Core::Wram
