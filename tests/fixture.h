// Save states made for the tests: a file of realistic size that begins with
// the save-state signature and a version, full of varied bytes after, with
// the four counters placed where the program looks for them.
#pragma once

#include "core/formats/zsnes.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QTranslator>

namespace Fixture {

inline constexpr qint64 RealisticSize = 272 * 1024;

struct Stored {
    quint8 lives = 4;    // shows as 5
    quint8 coins = 37;
    quint8 dragonCoins = 2;
    quint8 dragonCopy = 2;
    quint8 stars = 12;
};

// What a save state begins with: the signature, then its version.
inline QByteArray header(const char *version = " V143")
{
    return QByteArray(Core::Zsnes::Signature.data(), qsizetype(Core::Zsnes::Signature.size())) + version;
}

// Where a save state keeps its counters, as 1-based byte positions: the one
// place the tests spell them out, apart from the program's own counter table, so
// that a wrong position there shows as a failure here.
namespace At {
inline constexpr qint64 Lives = 6610;
inline constexpr qint64 Coins = 6611;
inline constexpr qint64 Stars = 7004;
inline constexpr qint64 DragonCoins = 8244;
inline constexpr qint64 DragonCopy = 8246;
} // namespace At

// Puts `stored` at the counters' positions that `bytes` reaches.
inline void place(QByteArray &bytes, const Stored &stored)
{
    const auto put = [&](qint64 position, quint8 value) {
        if (position <= bytes.size())
            bytes[position - 1] = char(value);
    };
    put(At::Lives, stored.lives);
    put(At::Coins, stored.coins);
    put(At::Stars, stored.stars);
    put(At::DragonCoins, stored.dragonCoins);
    put(At::DragonCopy, stored.dragonCopy);
}

// What the counters' positions of a save state hold.
inline Stored storedIn(const QByteArray &bytes)
{
    const auto at = [&](qint64 position) { return quint8(bytes.at(position - 1)); };
    return {at(At::Lives), at(At::Coins), at(At::DragonCoins), at(At::DragonCopy), at(At::Stars)};
}

// Varied bytes, the same on every run, after the header (cut short in a
// file shorter than it); the mapped bytes hold `stored`.
inline QByteArray saveState(const Stored &stored = {}, qint64 size = RealisticSize)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(20261212);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(random.bounded(256));
    const QByteArray start = header();
    const qsizetype kept = std::min<qsizetype>(start.size(), qsizetype(size));
    bytes.replace(qsizetype(0), kept, start.constData(), kept);
    place(bytes, stored);
    return bytes;
}

inline bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

inline QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline quint8 at(const QByteArray &bytes, qint64 position)
{
    return quint8(bytes.at(position - 1));
}

} // namespace Fixture

// Tests read the program's English texts whatever the desktop's language:
// as soon as a test's application exists, the English catalog (it spells
// out plural forms) is installed, as the program installs it under the C
// locale. A test of another language installs that one itself.
inline void pinEnglishTexts()
{
    auto *english = new QTranslator(QCoreApplication::instance());
    if (english->load(QStringLiteral("orbandel_en"), QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(english);
}
Q_COREAPP_STARTUP_FUNCTION(pinEnglishTexts)
