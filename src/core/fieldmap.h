// Which counter sits where, and what its limits are.
//
// The counters live in the console's 128 KiB work RAM (WRAM), so every
// emulator keeps them at the same WRAM addresses; only where its save state
// keeps the WRAM differs. Dragon coins are kept twice, and lives are kept one
// less than the game shows. The addresses themselves are the work RAM's
// (wram.h); everything that reads or writes a counter takes them from FieldMap.
#pragma once

#include "wram.h"

#include <QtGlobal>

#include <array>

namespace Core {

enum class Counter { Lives, Coins, DragonCoins, Stars };
inline constexpr int CounterCount = 4;

// The four counters as a save state holds them (lives one below what is
// shown), indexed by Counter.
using StoredCounters = std::array<quint8, CounterCount>;

struct FieldMapEntry {
    Counter counter;
    qint64 wramAddress;  // offset of the byte in the console's work RAM
    int shownOffset;     // shown number = stored byte + shownOffset
    int maximum;         // largest number the field may show
    bool read;           // false for a copy that is written but never read
};

// In the order the bytes are written; a load reads the rows marked `read`
// in this same order.
inline constexpr std::array<FieldMapEntry, 5> FieldMap{{
    {Counter::Lives,       Wram::Lives,           1, 99, true},
    {Counter::Coins,       Wram::Coins,           0, 99, true},
    {Counter::DragonCoins, Wram::DragonCoins,     0,  4, true},
    {Counter::DragonCoins, Wram::DragonCoinsCopy, 0,  4, false},
    {Counter::Stars,       Wram::Stars,           0, 99, true},
}};

// The first row of a counter: the one that is read and that holds its limits.
constexpr const FieldMapEntry &entryFor(Counter counter)
{
    for (const FieldMapEntry &entry : FieldMap) {
        if (entry.counter == counter && entry.read)
            return entry;
    }
    return FieldMap.front(); // unreachable: every counter has a read row
}

} // namespace Core
