/*
 * Decides whether a file is one state or a container of several, and in which order its states are
 * tried. The container table is tried in order, and the first row whose recognise accepts the
 * bytes opens them. Bytes no row recognises become a OneState, which lists a single unnamed state,
 * hands its bytes out once, and makes the new file from the replacement bytes alone.
 */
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

    // The key is ignored, as there is only one state; after the move a second take yields empty
    // bytes.
    QString take(const QString &, QByteArray *bytes) override
    {
        *bytes = std::move(m_bytes);
        m_bytes = QByteArray();
        return {};
    }

    // The new file is exactly the new state's bytes, since nothing surrounds them.
    QString replaced(const QString &, const QByteArray &bytes, QByteArray *file) override
    {
        *file = bytes;
        return {};
    }

private:
    QByteArray m_bytes;
    // One default entry, so states() is never empty and `of` never refuses a OneState.
    QList<StateInFile> m_states{StateInFile{}};
};

// The containers, in the order they are tried: one row each, its code in a
// file of its own.
constexpr Container Containers[] = {
    {"ZIP", Archive::isArchive, Archive::openStates},
};

} // namespace

std::span<const Container> containers()
{
    return Containers;
}

bool StatesInFile::namesStates(QByteArrayView fileStart, std::span<const Container> kinds)
{
    return std::any_of(kinds.begin(), kinds.end(), [&](const Container &kind) { return kind.recognise(fileStart); });
}

std::unique_ptr<StatesInFile> StatesInFile::of(QByteArray bytes, const EntryNames &names, QString *why,
                                               std::span<const Container> kinds)
{
    why->clear();
    const auto kind = std::find_if(kinds.begin(), kinds.end(),
                                   [&](const Container &container) { return container.recognise(bytes); });
    if (kind == kinds.end())
        return std::make_unique<OneState>(std::move(bytes));
    std::unique_ptr<StatesInFile> states = kind->open(std::move(bytes), names, why);
    // A null from open keeps the reason open wrote; a container that opened but named no state is
    // refused here.
    if (states && states->states().isEmpty()) {
        *why = names.noneNamed(QString::fromLatin1(kind->name));
        return nullptr;
    }
    return states;
}

QList<qsizetype> StatesInFile::preferredOrder() const
{
    const QList<StateInFile> &all = states();
    QList<qsizetype> order;
    for (qsizetype i = 0; i < all.size(); ++i)
        order << i;
    // Example: states 0 (written by itself), 1 and 2, all equally new, come out as 2, 1, 0.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (all[a].writtenByItself != all[b].writtenByItself)
            return !all[a].writtenByItself;
        if (all[a].time != all[b].time)
            return all[a].time > all[b].time;
        return a > b; // of two as new, the later in the file
    });
    return order;
}

} // namespace Core
