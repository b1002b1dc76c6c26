// The modal questions and messages the window shows. Tests put a stand-in
// in place of DesktopPrompts, so the real menu commands run without a person.
#pragma once

#include "countertexts.h"

#include "core/counters.h"
#include "core/formats/formats.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

class QWidget;

// The answers to "another program changed the file (the game); overwrite
// it?": write the window's numbers, show the file's (the game's), or cancel.
enum class ChangedAnswer { Overwrite, ShowTheirs, Cancel };
// Where the counters changed: in the open file, or in the running game.
enum class ChangedIn { File, Game };

class Prompts
{
    Q_DECLARE_TR_FUNCTIONS(Prompts)

public:
    // What askChanged asks: the counters another program changed in `path`
    // since they were last read (`known`), beside what the window holds.
    static QString changedQuestion(const QString &path, const std::optional<Core::StoredCounters> &known,
                                   const Core::StoredCounters &inFile, const CounterTexts::Texts &typed);
    // The same of the game RetroArch runs at `address`, which changed
    // counters since they were last read from it.
    static QString changedInGameQuestion(const QString &address, const Core::StoredCounters &known,
                                         const Core::StoredCounters &inGame, const CounterTexts::Texts &typed);

    virtual ~Prompts() = default;
    // The picked file's name, or an empty text when the person cancels.
    // `places` are the emulators' state folders, for the dialog's side panel.
    virtual QString openFileName(QWidget *parent, const QString &directory, const QString &filter,
                                 const QList<Core::StateFolder> &places) = 0;
    virtual void warning(QWidget *parent, const QString &title, const QString &text) = 0;
    virtual void message(QWidget *parent, const QString &title, const QString &text) = 0;
    // Cancel is the default, and what Escape or closing the box answers.
    virtual ChangedAnswer askChanged(QWidget *parent, const QString &title, const QString &text, ChangedIn where) = 0;
    // The address of a RetroArch to connect to, `typed` offered; nothing when
    // the person cancels.
    virtual std::optional<QString> askAddress(QWidget *parent, const QString &title, const QString &typed) = 0;
};

class DesktopPrompts final : public Prompts
{
    Q_DECLARE_TR_FUNCTIONS(DesktopPrompts)

public:
    // Qt's own dialog, not the desktop's: only Qt's shows the side panel of
    // places a program gives it, the same on Linux and on Windows.
    QString openFileName(QWidget *parent, const QString &directory, const QString &filter,
                         const QList<Core::StateFolder> &places) override;
    void warning(QWidget *parent, const QString &title, const QString &text) override;
    void message(QWidget *parent, const QString &title, const QString &text) override;
    ChangedAnswer askChanged(QWidget *parent, const QString &title, const QString &text, ChangedIn where) override;
    std::optional<QString> askAddress(QWidget *parent, const QString &title, const QString &typed) override;
};

// The open dialog: it offers save states, in the folder of the file that is
// open now, with each emulator's state folder on this machine in its side
// panel, named by the emulator.
class OpenDialog
{
    Q_DECLARE_TR_FUNCTIONS(OpenDialog)

public:
    static QString filter();

    explicit OpenDialog(Prompts &prompts) : m_prompts(prompts) {}

    // The side panel's emulators' state folders on this machine: its home and
    // its emulators' settings as they stand when the dialog opens.
    static QList<Core::StateFolder> places();

    // The picked file's name, or an empty text when the person cancels.
    // `openFile` is the file open now, if any.
    QString ask(QWidget *parent, const QString &openFile) const;

private:
    Prompts &m_prompts;
};
