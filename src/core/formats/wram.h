#pragma once

#include <QtGlobal>

#include <array>

// The console's work RAM (WRAM), as every emulator keeps it: 128 KiB, and
// the game's five counter bytes at the same addresses in all of them. Only
// the file around the WRAM differs from one emulator to the next.
namespace Core::Wram {

inline constexpr qint64 Size = 131072;

inline constexpr qint64 Lives = 0x0DBE; // one less than the game shows
inline constexpr qint64 Coins = 0x0DBF;
inline constexpr qint64 Stars = 0x0F48;
inline constexpr qint64 DragonCoins = 0x1420;
inline constexpr qint64 DragonCoinsCopy = 0x1422; // written, never read

// In the order of their addresses.
inline constexpr std::array<qint64, 5> CounterAddresses{Lives, Coins, Stars, DragonCoins, DragonCoinsCopy};

// How much of the WRAM a state must hold for the editor: up to the last
// counter. Only ZSNES states may end there; every other format holds all of it.
inline constexpr qint64 NeededSize = DragonCoinsCopy + 1;

} // namespace Core::Wram
