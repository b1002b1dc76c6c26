#include "core/formats/statesinfile.h"

#include "core/formats/archive.h"

#include <algorithm>

namespace Core {

namespace {

// A file that is one state: its bytes are the state's.
class OneState final : public StatesInFile
{
public:
    explicit OneState(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    bool named() const override { return false; }
    const QList<StateInFile> &states() const override { return m_states; }

    QString take(const QString &, QByteArray *bytes) override
    {
        *bytes = std::move(m_bytes);
        m_bytes = QByteArray();
        return {};
    }

    QString replaced(const QString &, const QByteArray &bytes, QByteArray *file) override
    {
        *file = bytes;
        return {};
    }

private:
    QByteArray m_bytes;
    QList<StateInFile> m_states{StateInFile{}};
};

// A ZIP archive of states, opened once to list them and read the ones tried.
class ArchivedStates final : public StatesInFile
{
public:
    explicit ArchivedStates(QByteArray bytes)
        : m_bytes(std::move(bytes)), m_reader(std::make_unique<Archive::Reader>(m_bytes))
    {
    }

    // Why it holds no state to open; empty when it does.
    QString list()
    {
        Archive::Listing listing = m_reader->list();
        for (const Archive::State &state : listing.states)
            m_states.append({state.entry, state.name, state.time, state.writtenByItself});
        return listing.error;
    }

    bool named() const override { return true; }
    const QList<StateInFile> &states() const override { return m_states; }

    QString take(const QString &key, QByteArray *bytes) override { return m_reader->read(key, bytes); }

    QString replaced(const QString &key, const QByteArray &bytes, QByteArray *file) override
    {
        // The reader reads from the bytes: it goes first.
        m_reader.reset();
        return Archive::replace(std::move(m_bytes), key, bytes, file);
    }

private:
    QByteArray m_bytes;
    std::unique_ptr<Archive::Reader> m_reader;
    QList<StateInFile> m_states;
};

} // namespace

bool StatesInFile::namesStates(QByteArrayView fileStart)
{
    return Archive::isArchive(fileStart);
}

std::unique_ptr<StatesInFile> StatesInFile::of(QByteArray bytes, QString *why)
{
    why->clear();
    if (!namesStates(bytes))
        return std::make_unique<OneState>(std::move(bytes));
    auto archive = std::make_unique<ArchivedStates>(std::move(bytes));
    if (*why = archive->list(); !why->isEmpty())
        return nullptr;
    return archive;
}

QList<qsizetype> StatesInFile::preferredOrder() const
{
    const QList<StateInFile> &all = states();
    QList<qsizetype> order;
    for (qsizetype i = 0; i < all.size(); ++i)
        order << i;
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (all[a].writtenByItself != all[b].writtenByItself)
            return !all[a].writtenByItself;
        if (all[a].time != all[b].time)
            return all[a].time > all[b].time;
        return a > b; // of two as new, the later in the file
    });
    return order;
}

QString StatesInFile::nameOf(const QString &key)
{
    return Archive::nameOf(key);
}

} // namespace Core
