// The window's part of a load or a store, reduced to four texts, for the
// tests and tools that drive the core without a window. It holds the save
// state, as the window does, and runs the same CounterTexts routines.
#pragma once

#include "countertexts.h"

#include "core/savestate.h"

#include <QList>
#include <QString>

class TextFields
{
public:
    Core::SaveState document;
    CounterTexts::Texts texts;
    int textsSet = 0;

    QString text(Core::Counter counter) const { return texts[std::size_t(counter)]; }
    void setText(Core::Counter counter, const QString &text)
    {
        texts[std::size_t(counter)] = text;
        ++textsSet;
    }

    // Lives, coins, dragon coins, stars: as shown, and as typed.
    QList<QString> shown() const { return QList<QString>(texts.begin(), texts.end()); }
    void type(const QList<QString> &typed) { std::copy(typed.begin(), typed.end(), texts.begin()); }

    // What the window shows after a load or a store.
    void take(const CounterTexts::Outcome &outcome)
    {
        if (!outcome.shown)
            return;
        for (std::size_t i = 0; i < texts.size(); ++i)
            setText(Core::Counter(i), (*outcome.shown)[i]);
    }
};

// Loads `path` into `fields` as File > Open does.
inline CounterTexts::Outcome loadState(const QString &path, Core::SaveState &state, TextFields &fields)
{
    const CounterTexts::Outcome outcome = CounterTexts::load(path, state);
    fields.take(outcome);
    return outcome;
}

// Stores `fields` into `path` as File > Save does.
inline CounterTexts::Outcome storeState(const QString &path, Core::SaveState &state, TextFields &fields)
{
    const CounterTexts::Outcome outcome = CounterTexts::store(path, state, fields.texts);
    fields.take(outcome);
    return outcome;
}
