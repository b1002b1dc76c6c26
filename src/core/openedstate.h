// A save state opened for a load or a store, in the way its emulator's
// states are written: its counter bytes changed where they stand in the open
// file, or its content changed and the file made anew and replaced whole.
// SaveState uses either through this one interface: read the counters,
// write them, read them back.
#pragma once

#include "core/counters.h"
#include "core/files/filesystem.h"
#include "core/formats/picture.h"
#include "core/formats/statesinfile.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace Core {

// Counters read from the file, or why they could not be: a full sentence
// without the file's name. Both may be set when they were read and then
// something else failed.
struct CountersRead {
    std::optional<StoredCounters> counters;
    QString error;

    bool ok() const { return counters && error.isEmpty(); }
};

struct CountersWritten {
    QString error; // empty when the counters are on disk
    // After a failure: what the file holds now where that is known, so that
    // a later store does not take this program's own bytes for another's.
    std::optional<StoredCounters> fileHolds;
};

class OpenedState
{
public:
    virtual ~OpenedState() = default;

    // The emulator, and its core, as the content names them, e.g.
    // "RetroArch (bsnes 115.1)".
    const QString &emulatorName() const { return m_emulatorName; }
    // How the file is compressed, as people name it ("RZIP"); empty when it is not.
    const QString &compression() const { return m_compression; }

    // The counters as the file holds them now.
    virtual CountersRead counters() = 0;
    // Writes `counters` and puts them on disk. The old file stays whole
    // until the new bytes are all there, or only the counters' bytes change.
    virtual CountersWritten write(const StoredCounters &counters) = 0;
    // After a write: the counters as the file holds them, read from the file
    // itself; the file is closed after.
    virtual CountersRead readBack() = 0;
    // Ends the use of the open file; why it failed, or an empty string.
    virtual QString close() = 0;
    // The picture of the moment the state was made, where it keeps one, or
    // its emulator beside it; never a reason to refuse the state.
    virtual Picture picture() const { return {}; }

protected:
    explicit OpenedState(const QString &emulatorName, const QString &compression = {})
        : m_emulatorName(emulatorName), m_compression(compression)
    {
    }

private:
    QString m_emulatorName;
    QString m_compression;
};

struct Opening {
    QString error; // why the file is no save state this program edits
    std::unique_ptr<OpenedState> state;
    // For a file that names its states (an archive): all of them, set as
    // soon as the file is read, even when the state is then refused. Empty
    // for a file that is one state.
    QList<StateInFile> states = {};
    // The key of the state opened (StateInFile::key).
    QString key = {};
    // The states that were tried before the one that opened, each as a
    // sentence with its name and why it cannot be opened.
    QStringList skipped = {};
};

// Looks at the open file `file` (the save state at `path`): its first bytes
// say whether it names several states, whether it is compressed and, if
// not, which emulator's it is. A state changed in place is read no further;
// any other file is read whole, and its state taken out (statesinfile.h),
// decompressed and unpacked. Of a file of several states, the state `key`
// opens, or, when `key` is empty, the one saved last that opens; a store
// then makes the whole file anew. `file` must stay open, and outlive what
// this gives.
Opening openState(PositionedFile &file, const QString &path, FileSystem &files, const QString &key = {});

} // namespace Core
