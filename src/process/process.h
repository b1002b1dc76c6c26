// Loading the four counters from a save state into the window and storing
// them back.
//
// The window is reached only through Editor, so these routines run the same
// under tests and benchmarks as behind the menu commands. Each routine
// returns a message for the person when something went wrong; on every such
// path the fields and the file are left as they were.
#pragma once

#include "fieldmap.h"

#include <QString>

namespace Process {

// What the save-state routines need of the window.
class Editor
{
public:
    virtual QString fieldText(Counter counter) const = 0;
    virtual void setFieldText(Counter counter, const QString &text) = 0;
    // The busy pointer, shown for the span of a load or a store.
    virtual void setBusy(bool busy) = 0;

protected:
    ~Editor() = default;
};

struct Outcome {
    QString error; // a full sentence naming the file, empty on success
    bool ok() const { return error.isEmpty(); }
};

// Reads the four counters of `path` into the fields. An empty path does
// nothing at all. On failure no field changes.
Outcome LoadState(const QString &path, Editor &editor);

// Writes the fields into `path` at the mapped positions, then reads the
// counters back from it so the fields show what it now holds. An empty path
// does nothing at all. Nothing is written unless every byte has a stored
// form and the file is a save state that can be written.
Outcome StoreState(const QString &path, Editor &editor);

} // namespace Process
