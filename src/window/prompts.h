// The modal questions and messages the window shows. Tests put a stand-in
// in place of DesktopPrompts, so the real menu commands run without a person.
#pragma once

#include <QCoreApplication>
#include <QString>

class QWidget;

// The answers to "another program changed the file; overwrite it?".
enum class ChangedAnswer { Overwrite, ShowFile, Cancel };

class Prompts
{
public:
    virtual ~Prompts() = default;
    // The picked file's name, or an empty text when the person cancels.
    virtual QString openFileName(QWidget *parent, const QString &directory, const QString &filter) = 0;
    virtual void warning(QWidget *parent, const QString &title, const QString &text) = 0;
    virtual void message(QWidget *parent, const QString &title, const QString &text) = 0;
    // Cancel is the default, and what Escape or closing the box answers.
    virtual ChangedAnswer askChanged(QWidget *parent, const QString &title, const QString &text) = 0;
};

class DesktopPrompts final : public Prompts
{
    Q_DECLARE_TR_FUNCTIONS(DesktopPrompts)

public:
    QString openFileName(QWidget *parent, const QString &directory, const QString &filter) override;
    void warning(QWidget *parent, const QString &title, const QString &text) override;
    void message(QWidget *parent, const QString &title, const QString &text) override;
    ChangedAnswer askChanged(QWidget *parent, const QString &title, const QString &text) override;
};

// The open dialog: it offers save states, in the folder of the file that is
// open now.
class OpenDialog
{
    Q_DECLARE_TR_FUNCTIONS(OpenDialog)

public:
    static QString filter();

    explicit OpenDialog(Prompts &prompts) : m_prompts(prompts) {}

    // The picked file's name, or an empty text when the person cancels.
    // `openFile` is the file open now, if any.
    QString ask(QWidget *parent, const QString &openFile) const;

private:
    Prompts &m_prompts;
};
