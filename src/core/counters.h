// The four counters the editor shows, and everything the program knows of
// each: one row a counter.
//
// The counters live in the console's 128 KiB work RAM (WRAM), so every
// emulator keeps them at the same WRAM addresses; only where its save state
// keeps the WRAM differs (formats/). Dragon coins are kept twice, and lives
// are kept one less than the game shows.
#pragma once

#include "core/formats/wram.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstddef>

namespace Core {

enum class Counter { Lives, Coins, DragonCoins, Stars };
inline constexpr int CounterCount = 4;

// The four counters as a save state holds them (lives one below what is
// shown), indexed by Counter.
using StoredCounters = std::array<quint8, CounterCount>;

struct CounterRow {
    Counter counter;
    const char *name;    // in messages; translated in the context "Counters"
    qint64 wramAddress;  // the byte that is read and written
    qint64 copyAddress;  // a copy written with it and never read, or -1
    int shownOffset;     // shown number = stored byte + shownOffset
    int maximum;         // the largest number the field may show
};

// Indexed by Counter, and in the order the fields stand, top to bottom.
inline constexpr std::array<CounterRow, CounterCount> Counters{{
    {Counter::Lives, QT_TRANSLATE_NOOP("Counters", "lives"), 0x0DBE, -1, 1, 99},
    {Counter::Coins, QT_TRANSLATE_NOOP("Counters", "coins"), 0x0DBF, -1, 0, 99},
    {Counter::DragonCoins, QT_TRANSLATE_NOOP("Counters", "dragon coins"), 0x1420, 0x1422, 0, 4},
    {Counter::Stars, QT_TRANSLATE_NOOP("Counters", "stars"), 0x0F48, -1, 0, 99},
}};

constexpr const CounterRow &rowOf(Counter counter)
{
    return Counters[std::size_t(counter)];
}

// One byte a store writes: a counter's, or its copy.
struct CounterByte {
    Counter counter;
    qint64 wramAddress;
};

inline constexpr std::size_t CounterByteCount = [] {
    std::size_t count = 0;
    for (const CounterRow &row : Counters)
        count += row.copyAddress < 0 ? 1 : 2;
    return count;
}();

// Every byte a store writes, in the order it writes them: each counter's,
// then its copy's.
inline constexpr std::array<CounterByte, CounterByteCount> CounterBytes = [] {
    std::array<CounterByte, CounterByteCount> bytes{};
    std::size_t i = 0;
    for (const CounterRow &row : Counters) {
        bytes[i++] = {row.counter, row.wramAddress};
        if (row.copyAddress >= 0)
            bytes[i++] = {row.counter, row.copyAddress};
    }
    return bytes;
}();

// How much of the WRAM a state must hold for the editor: up to the last
// counter byte.
inline constexpr qint64 NeededWram = [] {
    qint64 end = 0;
    for (const CounterByte &byte : CounterBytes)
        end = std::max(end, byte.wramAddress + 1);
    return end;
}();

static_assert(NeededWram == Wram::NeededSize, "the formats take a state to hold the WRAM up to the last counter");

static_assert([] {
    for (std::size_t i = 0; i < Counters.size(); ++i) {
        if (std::size_t(Counters[i].counter) != i)
            return false;
    }
    return true;
}(), "Counters is indexed by Counter");

} // namespace Core
