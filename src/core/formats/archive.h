// ZIP archives that hold several save states of one game, as some emulators
// keep them, read and written with libzip: a container of the stage
// statesinfile.h, which nothing above it sees. It knows no emulator: the
// caller says which of the archive's entries are states and what they are
// called (EntryNames).
//
// Everything happens in memory: the archive is read whole and libzip, opened
// read-only, lists it and takes one entry out, checking its checksum. A
// store splices that entry's new bytes into a copy of the archive
// (zipsplice.h), keeping every other byte as it was, reads the copy back
// through libzip, and hands it to the caller to put in place of the file.
#pragma once

#include "core/formats/statesinfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <memory>

namespace Core::Archive {

// Whether a file's first bytes are a ZIP archive's (empty ones included).
bool isArchive(QByteArrayView fileStart);

// The states of an archive, or why it cannot be read.
struct Listing
{
    QList<StateInFile> states; // in the archive's order; each keyed by its entry's path
    QString error;             // a sentence saying what is wrong; empty on success
};

// An archive opened once to list its states and read one of them. The bytes
// given must outlive it.
class Reader
{
public:
    explicit Reader(const QByteArray &archive);
    ~Reader();
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    // Why the archive could not be opened; empty when it is open.
    const QString &error() const;
    // The entries `names` names, as states; refused when it is damaged.
    Listing list(const EntryNames &names) const;
    // The bytes of the entry at `entry`, its checksum checked; a sentence
    // saying what is wrong, or an empty string.
    QString read(const QString &entry, QByteArray *bytes) const;
    // The place of `entry` in the archive's directory, or -1 and why.
    qint64 indexOf(const QString &entry, QString *why) const;

private:
    struct Opened;
    std::unique_ptr<Opened> m_opened;
};

// The ZIP container of statesinfile.h: the archive `bytes`, its states
// listed by `names`, opened once to list them and read the ones tried.
std::unique_ptr<StatesInFile> openStates(QByteArray bytes, const EntryNames &names, QString *why);

// The archive with the bytes of the entry at `entry` replaced, compressed as
// they were (stored or deflated); every byte that does not say what the
// entry holds or where later entries start stays as it was: every entry's
// name, time, extra fields and comment, every other entry's local header,
// data and data descriptor. A sentence saying what is wrong, or an empty
// string.
// `archive` is let go of as soon as the new one is made, before it is copied
// out: pass it on (std::move) where it is needed no more.
QString replace(QByteArray archive, const QString &entry, const QByteArray &bytes, QByteArray *out);

} // namespace Core::Archive
