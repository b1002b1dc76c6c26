// The window's part of a load or a store, reduced to four texts and a count
// of the busy pointer, for the tests and tools that drive the core without a
// window. It holds the document, as the window does.
#pragma once

#include "document.h"
#include "loadstore.h"

#include <QList>
#include <QString>

#include <array>

class TextFields final : public Core::Fields
{
public:
    Core::Document document;
    std::array<QString, Core::CounterCount> texts;
    int busyDepth = 0;
    int busyCalls = 0;
    int textsSet = 0;

    QString text(Core::Counter counter) const override { return texts[std::size_t(counter)]; }
    void setText(Core::Counter counter, const QString &text) override
    {
        texts[std::size_t(counter)] = text;
        ++textsSet;
    }
    void setBusy(bool busy) override
    {
        busyDepth += busy ? 1 : -1;
        ++busyCalls;
    }

    // Lives, coins, dragon coins, stars: as shown, and as typed.
    QList<QString> shown() const { return QList<QString>(texts.begin(), texts.end()); }
    void type(const QList<QString> &typed) { std::copy(typed.begin(), typed.end(), texts.begin()); }
};
