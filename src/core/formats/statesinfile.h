// The states a file holds: the stage between the file and the compression,
// in the chain file → the states in it → compression → format. A file is
// either one state, or a ZIP archive of several, which some emulators keep
// (archive.h); above this stage nothing knows which. The stage lists the
// states, hands out the bytes of one, and makes the whole file anew with one
// state's bytes replaced.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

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

class StatesInFile
{
public:
    virtual ~StatesInFile() = default;

    // Whether a file whose first bytes are `fileStart` holds its states by
    // name (an archive), rather than being one state.
    static bool namesStates(QByteArrayView fileStart);

    // The states the file `bytes` holds; nothing, and why, where it is an
    // archive that is damaged or holds no state an emulator of the list
    // knows. The bytes are let go of as soon as they are needed no more.
    static std::unique_ptr<StatesInFile> of(QByteArray bytes, QString *why);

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

    // What the emulator calls the state `key`, for messages; the key itself
    // where no emulator of the list knows it.
    static QString nameOf(const QString &key);
};

} // namespace Core
