// What the window shows and Save writes to: the counters of a save state's
// file, or of a game RetroArch is running. The window asks a document to read
// its counters again and to write the fields' texts, and shows what it
// answers; it never asks which kind is open.
//
// A file answers at once; a game answers when RetroArch has (its requests
// run on a thread of their own), and is busy() until then. Every request
// ends in one answered() signal.
#pragma once

#include "countertexts.h"
#include "livegame.h"
#include "prompts.h"

#include "core/formats/picture.h"
#include "core/formats/statesinfile.h"
#include "core/savestate.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

class QFontMetrics;
class QWidget;

// A sentence for the status bar whose %1, %2, … are outside names, which
// the window cuts in the middle where the whole would not fit.
struct StatusSentence
{
    QString format;
    QStringList names;
};

class Document : public QObject
{
    Q_OBJECT

public:
    struct Answer
    {
        // What the fields show now, where it changed.
        std::optional<CounterTexts::Texts> shown;
        // Another program (or the game) changed the counters since they were
        // last read: the question to put to the person. Nothing was written.
        QString conflict;
        ChangedIn conflictIn = ChangedIn::File;
        // A warning for the person; a message, which is no failure.
        QString warning;
        QString message;
        // Said in the status bar after a save that wrote.
        std::optional<StatusSentence> saved;
        // A read or a save that succeeded: what the document shows changed
        // (its picture, its states, its description).
        bool read = false;
    };

    using QObject::QObject;

    // Reads the counters again (File > Refresh).
    virtual void refresh() = 0;
    // Writes the fields' texts (File > Save).
    virtual void save(const CounterTexts::Texts &typed) = 0;
    // After a conflict: writes the same texts over what it holds now, or
    // shows what it holds.
    virtual void overwrite(const CounterTexts::Texts &typed) = 0;
    virtual void showTheirs() = 0;

    // Whether it waits for an answer, and what the status bar says meanwhile.
    virtual bool busy() const { return false; }
    virtual QString waitingText() const { return {}; }

    // The status bar's lines that say what is open, at most `room` pixels
    // wide in `metrics`; the whole lines as a tooltip where they were cut
    // (`where` the widget whose screen it fits).
    struct Description
    {
        QString text;
        QString toolTip;
    };
    virtual Description describe(const QFontMetrics &metrics, int room, const QWidget *where) const = 0;
    // Its picture, where it keeps one; the states of its file, where it holds several.
    virtual Core::Picture picture() const { return {}; }
    virtual QList<Core::StateInFile> states() const { return {}; }
    virtual QString stateKey() const { return {}; }
    // The file to offer in File > Open Recent after a read or a save; empty
    // where there is none.
    virtual QString recentFile() const { return {}; }

signals:
    void answered(const Document::Answer &answer);
};

// A save state's file, open in the window's SaveState.
class FileDocument final : public Document
{
    Q_OBJECT

public:
    // `state` has just loaded, with `picture`.
    FileDocument(Core::SaveState &state, const Core::Picture &picture, QObject *parent = nullptr);

    void refresh() override;
    void save(const CounterTexts::Texts &typed) override;
    void overwrite(const CounterTexts::Texts &typed) override;
    void showTheirs() override;
    Description describe(const QFontMetrics &metrics, int room, const QWidget *where) const override;
    Core::Picture picture() const override { return m_picture; }
    QList<Core::StateInFile> states() const override { return m_state.states(); }
    QString stateKey() const override { return m_state.stateKey(); }
    QString recentFile() const override { return m_state.path(); }

private:
    Core::SaveState &m_state;
    Core::Picture m_picture;
    std::optional<Core::StoredCounters> m_theirs; // after a conflict
};

// A game RetroArch runs, reached through a LiveGame.
class GameDocument final : public Document
{
    Q_OBJECT

public:
    // `game` has read the game once: `first` is what it read.
    GameDocument(std::unique_ptr<LiveGame> game, const Live::Game &first, QObject *parent = nullptr);

    void refresh() override;
    void save(const CounterTexts::Texts &typed) override;
    void overwrite(const CounterTexts::Texts &typed) override;
    void showTheirs() override;
    bool busy() const override { return m_request != Request::None; }
    QString waitingText() const override;
    Description describe(const QFontMetrics &metrics, int room, const QWidget *where) const override;

    const LiveGame &liveGame() const { return *m_game; }
    // What was last read from the game, its problem where it failed.
    const Live::Game &lastRead() const { return m_last; }

private:
    enum class Request { None, Refresh, Save };
    void answeredBy(const Live::RetroArchLink::Written &outcome);
    // What was read from the game, or `written` into it, in the fields.
    Answer shownAnswer(const Live::Game &game, bool written);

    std::unique_ptr<LiveGame> m_game;
    Live::Game m_last;
    QTime m_readAt;
    bool m_written = false;             // the last request wrote
    Core::StoredCounters m_saving{};     // being written into the game
    CounterTexts::Texts m_typed;         // what the person asked to write
    Request m_request = Request::None;
};
