// Loading the four counters from a save state into the fields and storing
// them back.
//
// The fields are reached only through Fields, so these routines run the same
// under tests and benchmarks as behind the window's commands. Each routine
// returns a message for the person when something went wrong; on every such
// path the fields and the file are left as they were.
#pragma once

#include "document.h"
#include "fieldmap.h"

#include <QString>

#include <optional>

namespace Core {

// What the routines need of the window: the counters' texts and the busy
// pointer.
class Fields
{
public:
    virtual QString text(Counter counter) const = 0;
    virtual void setText(Counter counter, const QString &text) = 0;
    // The busy pointer, shown for the span of a load or a store.
    virtual void setBusy(bool busy) = 0;

protected:
    ~Fields() = default;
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

// Reads the four counters of `path` into the fields, and makes it the
// document's open file. An empty path does nothing at all. On failure
// neither the fields nor the document change.
Outcome loadState(const QString &path, Document &document, Fields &fields);

// Writes the fields into `path` at the mapped positions, puts them on disk,
// then reads the counters back from it so the fields show what it now holds.
// An empty path does nothing at all. Nothing is written unless every byte
// has a stored form, the file is a save state that can be written, and its
// counters are still the ones the document last read from it (see
// Outcome::changedInFile; to write over them, setLastRead() what the file
// holds and store again).
Outcome storeState(const QString &path, Document &document, Fields &fields);

} // namespace Core
