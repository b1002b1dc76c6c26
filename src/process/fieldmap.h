// Where the four counters lie in a save state.
//
// A save state is an opaque run of bytes to this program: nothing is written
// but the five single bytes below, and nothing else is read but the
// signature that tells a save state from any other file. Dragon coins are kept twice, and
// lives are kept one less than the game shows.
// Everything that reads or writes the file takes its positions from FieldMap.
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace Process {

enum class Counter { Lives, Coins, DragonCoins, Stars };
inline constexpr int CounterCount = 4;

struct FieldMapEntry {
    Counter counter;
    const char *field;   // objectName of the text box that shows the counter
    qint64 position;     // 1-based byte position in the file
    int shownOffset;     // shown number = stored byte + shownOffset
    int maximum;         // largest number the field may show
    bool read;           // false for a copy that is written but never read

    constexpr qint64 offset() const { return position - 1; }
};

// In the order the bytes are written; a load reads the rows marked `read`
// in this same order.
inline constexpr std::array<FieldMapEntry, 5> FieldMap{{
    {Counter::Lives,       "txtLives", 6610, 1, 99, true},
    {Counter::Coins,       "txtCoins", 6611, 0, 99, true},
    {Counter::DragonCoins, "txtDc",    8244, 0,  4, true},
    {Counter::DragonCoins, "txtDc",    8246, 0,  4, false},
    {Counter::Stars,       "txtStars", 7004, 0, 99, true},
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

// Every save state of the emulator begins with these bytes; a version
// (" V0.6", " V143") and the emulator's own data follow. Both versions keep
// the counters where FieldMap says.
inline constexpr std::string_view Signature = "ZSNES Save State File";

// A file must reach the last mapped byte to be a save state this program edits.
inline constexpr qint64 MinimumFileSize =
    std::max_element(FieldMap.begin(), FieldMap.end(), [](const auto &a, const auto &b) {
        return a.position < b.position;
    })->position;

} // namespace Process
