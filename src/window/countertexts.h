// How the fields' texts become the stored counters, and back: the window's
// side of a load and a store.
//
// A field's text is read leniently, the way a person types: blanks are
// skipped anywhere, and the number ends at the first character that cannot
// continue it ("7a" is 7, "" is 0). A number becomes a byte by rounding to
// the nearest integer with halves to even; outside 0..255 there is no byte.
#pragma once

#include "core/counters.h"
#include "core/savestate.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace CounterTexts {

// The number at the start of `text`: blanks (space, tab, line feed) skipped
// wherever they stand, an optional sign, ASCII digits with at most one
// decimal point. No digit at all reads as 0. Too many digits read as ±inf.
double textToNumber(QStringView text);

// A non-negative integer as plain decimal digits: "0", "7", "256".
QString decimalText(qint64 value);

// The byte that holds `number`, or nothing when it rounds outside 0..255
// (or is not a finite number).
std::optional<quint8> byteFromNumber(double number);

// The text a field shows for a counter's stored byte.
QString shownText(const Core::CounterRow &row, quint8 stored);

// The byte to store for a counter whose field shows `text`, or nothing when
// the text's number has no stored form.
std::optional<quint8> storedByte(const Core::CounterRow &row, QStringView text);

// The four fields' texts, indexed by Core::Counter.
using Texts = std::array<QString, Core::CounterCount>;

// What the fields show for `counters`.
Texts shownTexts(const Core::StoredCounters &counters);

// The stored counters for the fields' texts, or nothing where a text has no
// stored form; then `why` says which field and what it must hold.
std::optional<Core::StoredCounters> storedCounters(const Texts &typed, QString *why);

struct Outcome {
    QString error; // a full sentence naming the file, empty on success
    // Set by a store that found counters in the file other than the ones
    // last read from it: what the file holds now. Nothing was written.
    std::optional<Core::StoredCounters> changedInFile = {};
    // What the fields show now: set by a load and a store that succeeded.
    std::optional<Texts> shown = {};
    // Set by a load: the state's picture, where it keeps one.
    Core::Picture picture = {};
    // Set by a load that opened another state of an archive than the one
    // saved last, which cannot be opened: which, and why.
    QString notice = {};

    bool ok() const { return error.isEmpty() && !changedInFile; }
};

// Loads `path` into `state` (of a file of several states, the state `key`,
// or the one saved last), and says what the fields show then. An empty path
// does nothing at all.
Outcome load(const QString &path, Core::SaveState &state, const QString &key = {});

// Stores the fields' texts into `path`: nothing is written unless every text
// has a stored form. Then as Core::SaveState::store. An empty path does
// nothing at all.
Outcome store(const QString &path, Core::SaveState &state, const Texts &typed);

} // namespace CounterTexts
