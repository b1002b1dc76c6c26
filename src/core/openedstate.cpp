#include "core/openedstate.h"

#include "core/formats/formats.h"
#include "core/formats/outsidetext.h"
#include "core/formats/statesinfile.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace Core {

namespace {

// A thumbnail of a few hundred pixels takes tens of KiB; more is no
// emulator's picture.
constexpr qint64 MaximumPictureFileSize = 16 * 1024 * 1024;

QString tooShort(qint64 size, qint64 least)
{
    // Shorter than a save state, so the count fits an int.
    return QCoreApplication::translate("SaveState", "The file is %n byte(s) long; a save state has at least %1 bytes.",
                                       nullptr, int(size))
        .arg(least);
}

// An uncompressed state of an emulator whose states are changed in place:
// only its signature and its counter bytes are ever read, and a store
// writes those bytes where they stand, through the file that was opened.
class ChangedWhereTheyStand final : public OpenedState
{
public:
    ChangedWhereTheyStand(const QString &name, qint64 wramOffset, PositionedFile &file)
        : OpenedState(name), m_wramOffset(wramOffset), m_file(file)
    {
    }

    CountersRead counters() override
    {
        StoredCounters counters{};
        for (const CounterRow &row : Counters) {
            const std::optional<quint8> byte = m_file.readByte(m_wramOffset + row.wramAddress);
            if (!byte)
                return {std::nullopt, m_file.errorString()};
            counters[std::size_t(row.counter)] = *byte;
        }
        return {counters, {}};
    }

    CountersWritten write(const StoredCounters &wanted) override
    {
        for (std::size_t i = 0; i < CounterBytes.size(); ++i) {
            const CounterByte &byte = CounterBytes[i];
            if (!m_file.writeByte(m_wramOffset + byte.wramAddress, wanted[std::size_t(byte.counter)])) {
                const QString why = m_file.errorString();
                return {QCoreApplication::translate("SaveState", "%1\nOnly %n of the %2 bytes were written.", nullptr,
                                                    int(i))
                            .arg(why)
                            .arg(CounterBytes.size()),
                        counters().counters};
            }
        }
        // Saved means on disk: a flush that fails is a save that failed.
        if (!m_file.flush()) {
            const QString why = m_file.errorString();
            return {QCoreApplication::translate("SaveState",
                                                "%1\nThe bytes were written but may not have reached the disk.")
                        .arg(why),
                    counters().counters};
        }
        return {};
    }

    // Through the same descriptor the bytes were written by. They are on
    // disk by now: a close that fails then fails the read-back, not the save.
    CountersRead readBack() override
    {
        CountersRead read = counters();
        if (const QString why = close(); read.ok() && !why.isEmpty())
            read.error = why;
        return read;
    }

    QString close() override { return m_file.close() ? QString() : m_file.errorString(); }

private:
    qint64 m_wramOffset;
    PositionedFile &m_file;
};

// A state read whole and unpacked: a store changes the counters in its
// content, packs it as it was, makes the file anew around it, and replaces
// the file whole, the old file staying as it was until the new one takes
// its place.
class ReplacedWhole final : public OpenedState
{
public:
    // `key` is the state's in `states`, the file's.
    ReplacedWhole(const Located &located, Unpacked unpacked, PositionedFile &file, const QString &path,
                  FileSystem &files, std::unique_ptr<StatesInFile> states, const QString &key)
        : OpenedState(located.name, compressionName(unpacked.compressed, located.variant ? located.variant->packing : nullptr)),
          m_emulator(*located.emulator),
          m_variant(*located.variant),
          m_wramOffset(located.wramOffset),
          m_unpacked(std::move(unpacked)),
          m_file(file),
          m_path(path),
          m_files(files),
          m_states(std::move(states)),
          m_key(key)
    {
    }

    CountersRead counters() override
    {
        StoredCounters counters{};
        for (const CounterRow &row : Counters)
            counters[std::size_t(row.counter)]
                = quint8(m_unpacked.content.at(qsizetype(m_wramOffset + row.wramAddress)));
        return {counters, {}};
    }

    CountersWritten write(const StoredCounters &wanted) override
    {
        if (QString why = close(); !why.isEmpty())
            return {why, {}};
        for (const CounterByte &byte : CounterBytes)
            m_unpacked.content[qsizetype(m_wramOffset + byte.wramAddress)] = char(wanted[std::size_t(byte.counter)]);
        QByteArray packed;
        if (QString why = pack(m_unpacked.content, m_unpacked.compressed, &packed); !why.isEmpty())
            return {why, {}};
        m_unpacked.content.clear();
        QByteArray whole;
        if (QString why = m_states->replaced(m_key, packed, &whole); !why.isEmpty())
            return {why, {}};
        packed.clear();
        const FileSystem::Replaced replaced = m_files.replaceFile(m_path, whole);
        // Past the rename the new file is in place, though perhaps not yet
        // for good: its counters are this program's own.
        if (!replaced.error.isEmpty())
            return {replaced.error, replaced.tookItsPlace ? std::optional(wanted) : std::nullopt};
        return {};
    }

    // The new file, opened again and read as a load reads it.
    CountersRead readBack() override
    {
        const std::unique_ptr<PositionedFile> again = m_files.newFile();
        if (QString why = again->open(m_path, PositionedFile::Mode::Read); !why.isEmpty())
            return {std::nullopt, why};
        const Opening reopened = openState(*again, m_path, m_files, m_key);
        if (!reopened.error.isEmpty())
            return {std::nullopt, reopened.error};
        if (reopened.state->emulatorName() != emulatorName())
            return {std::nullopt,
                    QCoreApplication::translate("SaveState", "It is no longer the same kind of save state.")};
        const CountersRead read = reopened.state->counters();
        reopened.state->close();
        return read;
    }

    QString close() override
    {
        if (!m_closed && !m_file.close())
            return m_file.errorString();
        m_closed = true;
        return {};
    }

    Picture picture() const override
    {
        if (m_variant.picture)
            return m_variant.picture(m_unpacked.content);
        if (m_emulator.pictureBeside)
            return pictureFile(m_path + QLatin1String(m_emulator.pictureBeside));
        return {};
    }

private:
    // A PNG file's pixels, where it is a regular file of a sensible size:
    // read at most MaximumPictureFileSize bytes, and hand on no chunk a
    // reader would inflate but the pixels.
    Picture pictureFile(const QString &path) const
    {
        const std::unique_ptr<PositionedFile> file = m_files.newFile();
        if (!file->open(path, PositionedFile::Mode::Read).isEmpty())
            return {};
        Picture picture;
        const qint64 size = file->size();
        if (size > 0 && size <= MaximumPictureFileSize) {
            QByteArray bytes(qsizetype(size), Qt::Uninitialized);
            if (file->read(0, bytes.data(), size)) {
                picture.bytes = pngPixelsOnly(bytes);
                if (!picture.bytes.isEmpty())
                    picture.layout = PixelLayout::PngFile;
            }
        }
        file->close();
        return picture.layout == PixelLayout::None ? Picture() : picture;
    }

    const Emulator &m_emulator;
    const Variant &m_variant;
    qint64 m_wramOffset;
    Unpacked m_unpacked;
    PositionedFile &m_file;
    bool m_closed = false;
    QString m_path;
    FileSystem &m_files;
    std::unique_ptr<StatesInFile> m_states;
    QString m_key;
};

Opening refusedWith(const QString &why)
{
    return {why, nullptr};
}

// The state `key` of the states in a file, or, when `key` is empty, the one
// saved last that opens; the file's list of states whatever becomes of it.
Opening openOneOf(std::unique_ptr<StatesInFile> states, PositionedFile &file, const QString &path,
                  FileSystem &files, const QString &key)
{
    Opening opening;
    if (states->named())
        opening.states = states->states();
    QList<qsizetype> tried;
    if (key.isEmpty()) {
        tried = states->preferredOrder();
    } else {
        const QList<StateInFile> &all = states->states();
        const auto named = std::find_if(all.cbegin(), all.cend(), [&](const StateInFile &s) { return s.key == key; });
        if (named == all.cend()) {
            opening.error = QCoreApplication::translate("Formats", "The archive no longer holds the state “%1”.")
                                .arg(shownText(archivedStateName(key)));
            return opening;
        }
        tried << qsizetype(named - all.cbegin());
    }
    for (const qsizetype index : tried) {
        const StateInFile chosen = states->states().at(index);
        // A state of an archive is named in what is said of it.
        //: %1 is what the emulator calls a state of the archive, e.g. Slot 1; %2 says what is wrong with it.
        const auto inState = [&](const QString &why) {
            return chosen.name.isEmpty()
                ? why
                : QCoreApplication::translate("SaveState", "The archive's state “%1”: %2").arg(shownText(chosen.name), why);
        };
        QByteArray bytes;
        QString why = states->take(chosen.key, &bytes);
        Unpacked unpacked = why.isEmpty() ? unpack(bytes) : Unpacked{};
        bytes.clear();
        const Located located = why.isEmpty() && unpacked.ok() ? locateWram(unpacked.content) : Located{};
        if (why.isEmpty())
            why = unpacked.ok() ? located.error : unpacked.error;
        if (!why.isEmpty()) {
            opening.skipped << inState(why);
            continue;
        }
        opening.key = chosen.key;
        opening.state = std::make_unique<ReplacedWhole>(located, std::move(unpacked), file, path, files,
                                                        std::move(states), opening.key);
        return opening;
    }
    // Not one state opens: the file is refused for the first that was tried.
    opening.error = opening.skipped.constFirst();
    if (opening.skipped.size() > 1) {
        //: %1 says why the state saved last cannot be opened.
        opening.error = QCoreApplication::translate("SaveState", "None of the archive's %n save states can be opened. %1",
                                                    nullptr, int(opening.skipped.size()))
                            .arg(opening.error);
    }
    opening.skipped.clear();
    return opening;
}

} // namespace

Opening openState(PositionedFile &file, const QString &path, FileSystem &files, const QString &key)
{
    std::array<char, SignatureRoom> start{};
    const qint64 head = std::min<qint64>(file.size(), qint64(start.size()));
    if (!file.read(0, start.data(), head))
        return refusedWith(file.errorString());
    const QByteArrayView startBytes(start.data(), head);
    const Recognised recognised = recognise(startBytes);
    const bool named = StatesInFile::namesStates(startBytes);
    if (!key.isEmpty() && !named)
        return refusedWith(QCoreApplication::translate("SaveState", "It is no longer an archive of save states."));
    // No uncompressed state of any emulator's is this short. A layout that
    // compresses its own content, and an archive, say themselves when they
    // are cut off.
    const bool plain = compressionOf(startBytes) == Compression::None && !(recognised && recognised.variant->unpack)
        && !named;
    if (plain && file.size() < smallestState())
        return refusedWith(tooShort(file.size(), smallestState()));
    if (plain && recognised && recognised.emulator->inPlace) {
        const InPlace &inPlace = *recognised.emulator->inPlace;
        if (file.size() < inPlace.leastFile)
            return refusedWith(tooShort(file.size(), inPlace.leastFile));
        return {{}, std::make_unique<ChangedWhereTheyStand>(QString::fromLatin1(recognised.emulator->name),
                                                             inPlace.wram, file)};
    }
    if (file.size() > MaximumContentSize)
        return refusedWith(QCoreApplication::translate("SaveState",
                                                       "The file is larger than %1 MiB; a save state is far smaller.")
                               .arg(MaximumContentMiB));

    QByteArray bytes(qsizetype(file.size()), Qt::Uninitialized);
    if (!file.read(0, bytes.data(), file.size()))
        return refusedWith(file.errorString());
    QString why;
    std::unique_ptr<StatesInFile> states = StatesInFile::of(std::move(bytes), archivedStates(), &why);
    if (!states)
        return refusedWith(why);
    return openOneOf(std::move(states), file, path, files, key);
}

} // namespace Core
