// The states a file holds: the stage between the file and the compression,
// in the chain file → the states in it → compression → format. A file is
// either one state, or a container of several, which some emulators keep
// (a ZIP archive, archive.h); above this stage nothing knows which. The
// stage lists the states, hands out the bytes of one, and makes the whole
// file anew with one state's bytes replaced.
//
// The containers are a table, as the emulators are: each is a file of its
// own and a row of containers() (statesinfile.cpp). A container knows no
// emulator: which of its entries are states, and what they are called, the
// caller says (EntryNames).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <span>

namespace Core {

// One state a file holds.
struct StateInFile
{
    // Which state it is, as the stage is asked for it; empty for a file
    // that is one state.
    QString key;
    // What its emulator calls it ("Slot 1"); empty for a file that is one state.
    QString name;
    QDateTime time; // when it was saved, where the file says
    // The emulator writes this state by itself (a backup before a load,
    // say), so it is never the one the player is taken to have saved last.
    bool writtenByItself = false;
};

// What an emulator that keeps several states in one container calls the
// state an entry of it holds.
struct ArchivedName
{
    QString name; // as the emulator shows it, e.g. "Slot 1"
    // The emulator writes this state by itself (a backup before a load,
    // say), so it is never the one the player is taken to have saved last.
    bool writtenByItself = false;
};

// How the caller names a container's entries: the name of the state the
// entry at `path` holds, or nothing when it holds none; and the sentence
// for a container (named as "ZIP") none of whose entries is a state.
struct EntryNames
{
    std::optional<ArchivedName> (*nameOf)(QStringView path) = nullptr;
    QString (*noneNamed)(const QString &container) = nullptr;
};

class StatesInFile;

// One kind of container: a row of the table.
struct Container
{
    const char *name; // as messages name it: "ZIP"
    // Whether a file's first bytes are this container's.
    bool (*recognise)(QByteArrayView fileStart);
    // The states the container `bytes` holds: its entries that `names`
    // names, in its order, all of them listed; nothing and why where it is
    // damaged. The bytes are let go of as soon as they are needed no more.
    std::unique_ptr<StatesInFile> (*open)(QByteArray bytes, const EntryNames &names, QString *why);
};

// Every container the editor knows, in the order they are tried.
std::span<const Container> containers();

class StatesInFile
{
public:
    virtual ~StatesInFile() = default;

    // Whether a file whose first bytes are `fileStart` holds its states by
    // name (a container of `kinds`), rather than being one state.
    static bool namesStates(QByteArrayView fileStart, std::span<const Container> kinds = containers());

    // The states the file `bytes` holds, its entries named by `names`;
    // nothing, and why, where it is a container that is damaged or holds no
    // state `names` names. The bytes are let go of as soon as they are
    // needed no more.
    static std::unique_ptr<StatesInFile> of(QByteArray bytes, const EntryNames &names, QString *why,
                                            std::span<const Container> kinds = containers());

    // Whether the states have names (an archive).
    virtual bool named() const = 0;
    // Every state, in the file's order; one for a file that is one state.
    virtual const QList<StateInFile> &states() const = 0;
    // The places in states() of the states in the order they are tried when
    // none is named: those the emulator did not write by itself first, each
    // group newest first (the later in the file, of two as new).
    QList<qsizetype> preferredOrder() const;

    // The bytes of the state `key`, each checksum checked; a sentence saying
    // what is wrong, or an empty string. A file that is one state gives its
    // bytes up: it is read once.
    virtual QString take(const QString &key, QByteArray *bytes) = 0;

    // The whole file anew with the state `key` made of `bytes`, every other
    // byte kept as it was where the file allows; a sentence saying what is
    // wrong, or an empty string. The stage is spent after: its bytes are
    // let go of before the new file is made.
    virtual QString replaced(const QString &key, const QByteArray &bytes, QByteArray *file) = 0;
};

} // namespace Core
