// The save state that is open: which file, in which format, and the
// counters last read from it; and the two things done with it, a load and a
// store of its four counters.
//
// The core knows numbers, not windows: a load hands back the stored
// counters, a store takes them. The window turns them into texts and back,
// shows the busy pointer, and words any question for the person.
//
// The emulator may write the same save state while it is open here. So the
// save state remembers the counters it last read from the file, and a store
// that finds others there writes nothing and reports a conflict instead.
#pragma once

#include "core/counters.h"
#include "core/files/filesystem.h"
#include "core/formats/picture.h"
#include "core/formats/statesinfile.h"

#include <QString>

#include <optional>

namespace Core {

struct Loaded {
    QString error; // a full sentence naming the file; empty on success
    StoredCounters counters{};
    // The picture of the moment the state was made, where there is one.
    Picture picture = {};
    // Of an archive whose state saved last cannot be opened, so that another
    // opened: a full sentence naming the file, the states passed over and
    // why. Empty otherwise.
    QString notice = {};

    bool ok() const { return error.isEmpty(); }
};

struct Stored {
    QString error; // a full sentence naming the file; empty unless it failed
    // Set when the file's counters were not the ones last read from it: what
    // the file holds now. Nothing was written.
    std::optional<StoredCounters> conflict = {};
    // On success, what the file holds now, read back from it.
    StoredCounters counters{};

    bool ok() const { return error.isEmpty() && !conflict; }
};

// "Cannot save file PATH:" and the reason, as every failed store says it.
QString cannotSave(const QString &path, const QString &reason);

class SaveState
{
public:
    explicit SaveState(FileSystem &files = FileSystem::system()) : m_files(&files) {}

    // The file that a store writes to: the last one that loaded. Empty until then.
    const QString &path() const { return m_path; }
    // The emulator, and its core, that made the open state, as its content
    // names them, e.g. "RetroArch (bsnes-mercury balanced)".
    const QString &emulatorName() const { return m_emulatorName; }
    // How it is compressed, as people name it ("gzip", "RZIP", "zlib"); empty
    // when it is not.
    const QString &compression() const { return m_compression; }

    // The counters last read from the open file: by a load, by a store's
    // read-back, and by a store that found them changed. To write over what
    // another program saved, set them to the conflict's and store again.
    const std::optional<StoredCounters> &lastRead() const { return m_lastRead; }
    void setLastRead(const StoredCounters &counters) { m_lastRead = counters; }

    // Of a file that names several states (an archive): all of them, and
    // the key of the one open, which a store writes to. Empty for a file
    // that is one state.
    const QList<StateInFile> &states() const { return m_states; }
    const QString &stateKey() const { return m_stateKey; }

    // Reads the counters of `path`, and makes it the open file. Of a file of
    // several states, the state `key` is read, or the one saved last when
    // `key` is empty. On failure nothing here changes.
    Loaded load(const QString &path, const QString &key = {});

    // Writes `counters` into `path` and puts them on disk, then reads them
    // back. Nothing is written unless the file is a save state that can be
    // written and its counters are still the ones last read from it.
    Stored store(const QString &path, const StoredCounters &counters);

    FileSystem &files() const { return *m_files; }
    void setFiles(FileSystem &files) { m_files = &files; }

private:
    QString m_path;
    QString m_emulatorName;
    QList<StateInFile> m_states;
    QString m_stateKey;
    QString m_compression;
    std::optional<StoredCounters> m_lastRead;
    FileSystem *m_files;
};

} // namespace Core
