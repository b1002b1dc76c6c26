#include "core/savestate.h"

#include "core/formats/container.h"
#include "core/formats/formats.h"

#include <QCoreApplication>
#include <QDir>

#include <memory>

namespace Core {

namespace {

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString cannotRead(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("SaveState", "Cannot read file %1:\n%2").arg(nativePath(path), reason);
}

QString tooShort(qint64 size, qint64 least)
{
    // Shorter than a save state, so the count fits an int.
    return QCoreApplication::translate("SaveState", "The file is %n byte(s) long; a save state has at least %1 bytes.",
                                       nullptr, int(size))
        .arg(least);
}

QString readBackFailed(const QString &path, const QString &why)
{
    return QCoreApplication::translate("SaveState", "The counters were saved, but reading them back failed.\n")
           + cannotRead(path, why);
}

// A save state as a load or a store finds it: either changed in place,
// where only its signature and its counters are ever read, or read whole
// and decompressed, to be written whole.
struct Opened {
    QString error;        // why it is not a save state this program edits
    bool inPlace = false; // its counter bytes are changed where they stand
    QString format;       // the format's name
    Container container;  // how the file packs its content
    QByteArray content;   // the decompressed content, unless in place
    qint64 wramOffset = -1;
};

Opened refused(const QString &why)
{
    Opened opened;
    opened.error = why;
    return opened;
}

// Looks at the open file: its first bytes say whether it is compressed and,
// if not, which format it is. A format written in place is read no further;
// any other file is read whole and decompressed, and leaves `file` where it
// was, still open.
Opened look(PositionedFile &file)
{
    std::array<char, SignatureRoom> start{};
    const qint64 head = std::min<qint64>(file.size(), qint64(start.size()));
    if (!file.read(0, start.data(), head))
        return refused(file.errorString());
    const QByteArrayView startBytes(start.data(), head);
    const bool plain = compressionOf(startBytes) == Compression::None;
    // No state of any format is this short, unless it is compressed.
    if (plain && file.size() < smallestState())
        return refused(tooShort(file.size(), smallestState()));
    if (const SaveStateFormat *format = plain ? formatOf(startBytes) : nullptr;
        format && format->writing == Writing::InPlace) {
        if (file.size() < format->minimumSize)
            return refused(tooShort(file.size(), format->minimumSize));
        Opened opened;
        opened.inPlace = true;
        opened.format = QString::fromLatin1(format->name);
        opened.wramOffset = format->fixedWram;
        return opened;
    }
    if (file.size() > MaximumContentSize)
        return refused(QCoreApplication::translate("SaveState",
                                                   "The file is larger than %1 MiB; a save state is far smaller.")
                           .arg(MaximumContentMiB));

    QByteArray bytes(qsizetype(file.size()), Qt::Uninitialized);
    if (!file.read(0, bytes.data(), file.size()))
        return refused(file.errorString());
    Unpacked unpacked = unpack(bytes);
    if (!unpacked.ok())
        return refused(unpacked.error);
    const Located located = locateWram(unpacked.content);
    if (!located.ok())
        return refused(located.error);
    Opened opened;
    opened.format = located.name;
    opened.container = unpacked.container;
    opened.content = std::move(unpacked.content);
    opened.wramOffset = located.wramOffset;
    return opened;
}

// The counters of a save state as look() found it: from its content, or
// from `file` where it is changed in place. Nothing, with the file's
// errorString() set, when a byte cannot be read.
std::optional<StoredCounters> readCounters(const Opened &opened, PositionedFile &file)
{
    StoredCounters counters{};
    for (const CounterRow &row : Counters) {
        const qint64 at = opened.wramOffset + row.wramAddress;
        quint8 &stored = counters[std::size_t(row.counter)];
        if (!opened.inPlace) {
            stored = quint8(opened.content.at(qsizetype(at)));
        } else if (const std::optional<quint8> byte = file.readByte(at)) {
            stored = *byte;
        } else {
            return std::nullopt;
        }
    }
    return counters;
}

} // namespace

QString cannotSave(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("SaveState", "Cannot save file %1:\n%2").arg(nativePath(path), reason);
}

Loaded SaveState::load(const QString &path)
{
    const std::unique_ptr<PositionedFile> handle = m_files->newFile();
    PositionedFile &file = *handle;
    if (QString why = file.open(path, PositionedFile::Mode::Read); !why.isEmpty())
        return {cannotRead(path, why)};
    const Opened opened = look(file);
    if (!opened.error.isEmpty())
        return {cannotRead(path, opened.error)};
    const std::optional<StoredCounters> counters = readCounters(opened, file);
    if (!counters || !file.close())
        return {cannotRead(path, file.errorString())};

    m_path = path;
    m_format = opened.format;
    m_lastRead = counters;
    return {{}, *counters};
}

Stored SaveState::store(const QString &path, const StoredCounters &counters)
{
    const std::unique_ptr<PositionedFile> handle = m_files->newFile();
    PositionedFile &file = *handle;
    // Opened for writing even when it is written whole: a file this user may
    // not write is refused the same way in every format.
    if (QString why = file.open(path, PositionedFile::Mode::ReadWrite); !why.isEmpty())
        return {cannotSave(path, why)};
    Opened opened = look(file);
    if (!opened.error.isEmpty())
        return {cannotSave(path, opened.error)};

    // Another program may have saved newer progress since the counters were
    // read; then nothing is written until the person says so. The file
    // closes on the way out, before anyone is asked.
    const std::optional<StoredCounters> before = readCounters(opened, file);
    if (!before)
        return {cannotSave(path, file.errorString())};
    if (before != m_lastRead)
        return {{}, *before};

    // After a write that failed, some bytes may have changed all the same:
    // remember what the file holds now, where it can still be read, so a
    // later store does not take them for another program's.
    const auto rememberAfterFailure = [&] {
        if (const std::optional<StoredCounters> now = readCounters(opened, file))
            m_lastRead = now;
    };

    // The write: five bytes where they stand, or the content changed and
    // the file replaced whole, the old file staying as it was until the new
    // one takes its place.
    if (opened.inPlace) {
        for (std::size_t i = 0; i < CounterBytes.size(); ++i) {
            const CounterByte &byte = CounterBytes[i];
            if (!file.writeByte(opened.wramOffset + byte.wramAddress, counters[std::size_t(byte.counter)])) {
                const QString why = file.errorString();
                rememberAfterFailure();
                return {cannotSave(path, QCoreApplication::translate(
                                             "SaveState", "%1\nOnly %n of the %2 bytes were written.", nullptr, int(i))
                                             .arg(why)
                                             .arg(CounterBytes.size()))};
            }
        }
        // Saved means on disk: a flush that fails is a save that failed.
        if (!file.flush()) {
            const QString why = file.errorString();
            rememberAfterFailure();
            return {cannotSave(path, QCoreApplication::translate(
                                         "SaveState", "%1\nThe bytes were written but may not have reached the disk.")
                                         .arg(why))};
        }
    } else {
        if (!file.close())
            return {cannotSave(path, file.errorString())};
        for (const CounterByte &byte : CounterBytes)
            opened.content[qsizetype(opened.wramOffset + byte.wramAddress)] = char(counters[std::size_t(byte.counter)]);
        QByteArray packed;
        if (QString why = pack(opened.content, opened.container, &packed); !why.isEmpty())
            return {cannotSave(path, why)};
        opened.content.clear();
        const FileSystem::Replaced replaced = m_files->replaceFile(path, packed);
        if (!replaced.error.isEmpty()) {
            // Past the rename the new file is in place, though perhaps not
            // yet for good: its counters are this program's own.
            if (replaced.inPlace)
                m_lastRead = counters;
            return {cannotSave(path, replaced.error)};
        }
    }

    // The read-back, so the window shows what the file holds now: through the
    // same descriptor where the bytes changed in place, else as a load reads
    // it. The bytes are on disk by now: should the read-back fail, a later
    // store must still take them for this program's own.
    m_lastRead = counters;
    std::optional<StoredCounters> after;
    QString readError;
    if (opened.inPlace) {
        after = readCounters(opened, file);
        readError = file.errorString();
        if (after)
            m_lastRead = after;
        if (!file.close())
            return {cannotSave(path, file.errorString())};
    } else {
        const std::unique_ptr<PositionedFile> again = m_files->newFile();
        readError = again->open(path, PositionedFile::Mode::Read);
        if (readError.isEmpty()) {
            const Opened reopened = look(*again);
            readError = reopened.error;
            if (readError.isEmpty() && reopened.inPlace)
                readError = QCoreApplication::translate("SaveState", "It is no longer the same kind of save state.");
            if (readError.isEmpty())
                after = readCounters(reopened, *again);
            again->close();
        }
    }
    if (!after)
        return {readBackFailed(path, readError)};
    m_lastRead = after;
    return {{}, {}, *after};
}

} // namespace Core
