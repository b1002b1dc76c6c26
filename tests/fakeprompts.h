// Stands in for the window's modal dialogs: answers the open dialog from a
// list and records every message instead of showing it.
#pragma once

#include "prompts.h"

#include <QApplication>
#include <QStringList>

class FakePrompts final : public Prompts
{
public:
    QStringList answers;           // next file names to pick; empty text cancels
    QStringList asked;             // the filter of every open dialog shown
    QStringList warnings;
    QStringList messages;
    QString lastTitle;
    bool busyDuringMessage = false;

    QString openFileName(QWidget *, const QString &, const QString &filter) override
    {
        asked << filter;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    void warning(QWidget *, const QString &title, const QString &text) override
    {
        note(title);
        warnings << text;
    }
    void message(QWidget *, const QString &title, const QString &text) override
    {
        note(title);
        messages << text;
    }

private:
    void note(const QString &title)
    {
        lastTitle = title;
        busyDuringMessage = busyDuringMessage || QApplication::overrideCursor() != nullptr;
    }
};
