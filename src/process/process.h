// Loading the four counters from a save state into the window and storing
// them back.
//
// The window is reached only through Editor, so these routines run the same
// under tests and benchmarks as behind the menu commands. Each routine
// returns a message for the person when something went wrong; on every such
// path the fields and the file are left as they were.
//
// The emulator may write the same save state while it is open here. So the
// editor remembers the counter bytes it last read from the file, and a store
// that finds other bytes there writes nothing and asks first.
#pragma once

#include "fieldmap.h"

#include <QString>

#include <optional>

namespace Process {

// The four counters as a save state holds them (lives one below what is
// shown), indexed by Counter.
using StoredCounters = std::array<quint8, CounterCount>;

// What the save-state routines need of the window.
class Editor
{
public:
    virtual QString fieldText(Counter counter) const = 0;
    virtual void setFieldText(Counter counter, const QString &text) = 0;
    // The busy pointer, shown for the span of a load or a store.
    virtual void setBusy(bool busy) = 0;

    // The counter bytes last read from the open file: by a load, by a
    // store's read-back, and by a store that found them changed.
    const std::optional<StoredCounters> &lastRead() const { return m_lastRead; }
    void setLastRead(const StoredCounters &counters) { m_lastRead = counters; }

protected:
    ~Editor() = default;

private:
    std::optional<StoredCounters> m_lastRead;
};

struct Outcome {
    QString error; // a full sentence naming the file, empty on success
    // Set by a store that found counters in the file other than the ones
    // last read from it: what the file holds now, and the question to put to
    // the person. Nothing was written.
    std::optional<StoredCounters> changedInFile = {};
    QString question = {};

    bool ok() const { return error.isEmpty() && !changedInFile; }
};

// Reads the four counters of `path` into the fields and remembers their
// bytes. An empty path does nothing at all. On failure no field changes.
Outcome LoadState(const QString &path, Editor &editor);

// Writes the fields into `path` at the mapped positions, puts them on disk,
// then reads the counters back from it so the fields show what it now holds.
// An empty path does nothing at all. Nothing is written unless every byte
// has a stored form, the file is a save state that can be written, and its
// counters are still the ones last read from it (see Outcome::changedInFile;
// to write over them, setLastRead() what the file holds and store again).
Outcome StoreState(const QString &path, Editor &editor);

} // namespace Process
