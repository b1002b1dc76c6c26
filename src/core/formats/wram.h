#pragma once

#include "core/counters.h"

#include <QtGlobal>

#include <algorithm>
#include <array>

// The console's work RAM (WRAM), as every emulator keeps it: 128 KiB, and
// the game's counter bytes at the same addresses in all of them
// (core/counters.h). Only the file around the WRAM differs from one
// emulator to the next.
namespace Core::Wram {

inline constexpr qint64 Size = 131072;

// Every counter byte's address, copies included, in the order of the addresses.
inline constexpr std::array<qint64, CounterByteCount> CounterAddresses = [] {
    std::array<qint64, CounterByteCount> addresses{};
    for (std::size_t i = 0; i < CounterBytes.size(); ++i)
        addresses[i] = CounterBytes[i].wramAddress;
    std::sort(addresses.begin(), addresses.end());
    return addresses;
}();

// How much of the WRAM a state must hold for the editor: up to the last
// counter. Only ZSNES states may end there; every other format holds all of it.
inline constexpr qint64 NeededSize = NeededWram;

} // namespace Core::Wram
