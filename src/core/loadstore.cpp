#include "loadstore.h"

#include "container.h"
#include "formats.h"
#include "numbers.h"
#include "zsnes.h"

#include <QCoreApplication>
#include <QDir>

namespace Core {

namespace {

// Shows the busy pointer for as long as it lives.
class BusyPointer
{
public:
    explicit BusyPointer(Fields &fields) : m_fields(fields) { m_fields.setBusy(true); }
    ~BusyPointer() { m_fields.setBusy(false); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

private:
    Fields &m_fields;
};

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString cannotRead(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("LoadStore", "Cannot read file %1:\n%2").arg(nativePath(path), reason);
}

QString cannotSave(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("LoadStore", "Cannot save file %1:\n%2").arg(nativePath(path), reason);
}

QString counterName(Counter counter)
{
    switch (counter) {
    case Counter::Lives: return QCoreApplication::translate("LoadStore", "lives");
    case Counter::Coins: return QCoreApplication::translate("LoadStore", "coins");
    case Counter::DragonCoins: return QCoreApplication::translate("LoadStore", "dragon coins");
    case Counter::Stars: return QCoreApplication::translate("LoadStore", "stars");
    }
    return {};
}

QString noStoredForm(const FieldMapEntry &entry, const QString &text)
{
    const QString range =
        QCoreApplication::translate("LoadStore", "a number from %1 to %2").arg(entry.shownOffset).arg(entry.maximum);
    if (text.trimmed().isEmpty()) {
        return QCoreApplication::translate("LoadStore", "The %1 field is empty; it must hold %2.")
            .arg(counterName(entry.counter), range);
    }
    return QCoreApplication::translate("LoadStore", "The %1 field holds \"%2\", which cannot be stored; it must hold %3.")
        .arg(counterName(entry.counter), text, range);
}

// A save state as a load or a store finds it. A ZSNES state is changed in
// place, so only its signature and counters are read; any other is read
// whole, decompressed, and written whole.
struct Opened {
    QString error;        // why it is not a save state this program edits
    bool inPlace = false; // a ZSNES state: five bytes in place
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

QString tooShort(qint64 size)
{
    // Shorter than MinimumFileSize, so the count fits an int.
    return QCoreApplication::translate("LoadStore", "The file is %n byte(s) long; a save state has at least %1 bytes.",
                                       nullptr, int(size))
        .arg(Zsnes::MinimumFileSize);
}

// Looks at the open file: a ZSNES state by its signature, anything else by
// its content once it is decompressed. Reading the whole of a file other
// than a ZSNES state leaves `file` where it was, still open.
Opened look(SaveStateFile &file)
{
    Opened opened;
    std::array<char, Zsnes::Signature.size()> start{};
    const qint64 head = std::min<qint64>(file.size(), qint64(start.size()));
    if (!file.read(0, start.data(), head))
        return refused(file.errorString());
    const QByteArrayView startBytes(start.data(), head);
    if (startBytes == QByteArrayView(Zsnes::Signature.data(), qsizetype(Zsnes::Signature.size()))) {
        if (file.size() < Zsnes::MinimumFileSize)
            return refused(tooShort(file.size()));
        opened.inPlace = true;
        opened.format = QStringLiteral("ZSNES");
        return opened;
    }
    // A file this short is no save state, unless it is compressed.
    if (file.size() < Zsnes::MinimumFileSize && compressionOf(startBytes) == Compression::None)
        return refused(tooShort(file.size()));
    if (file.size() > MaximumContentSize)
        return refused(QCoreApplication::translate("LoadStore", "The file is larger than 16 MiB; a save state is far smaller."));

    QByteArray bytes(qsizetype(file.size()), Qt::Uninitialized);
    if (!file.read(0, bytes.data(), file.size()))
        return refused(file.errorString());
    Unpacked unpacked = unpack(bytes);
    if (!unpacked.ok())
        return refused(unpacked.error);
    const Located located = locateWram(unpacked.content);
    if (!located.ok())
        return refused(located.error);
    opened.format = located.name;
    opened.container = unpacked.container;
    opened.content = std::move(unpacked.content);
    opened.wramOffset = located.wramOffset;
    return opened;
}

// The counters of decompressed content.
StoredCounters countersIn(const Opened &opened)
{
    StoredCounters counters{};
    for (const FieldMapEntry &entry : FieldMap) {
        if (entry.read)
            counters[std::size_t(entry.counter)] = quint8(opened.content.at(opened.wramOffset + entry.wramAddress));
    }
    return counters;
}

// The counters of an open save state; nothing, with the file's
// errorString() set, when a byte cannot be read.
std::optional<StoredCounters> readCounters(SaveStateFile &file)
{
    StoredCounters counters{};
    for (const FieldMapEntry &entry : FieldMap) {
        if (!entry.read)
            continue;
        const std::optional<quint8> stored = file.readByte(Zsnes::offsetOf(entry.wramAddress));
        if (!stored)
            return std::nullopt;
        counters[std::size_t(entry.counter)] = *stored;
    }
    return counters;
}

// After a write or a flush that failed, some bytes may have changed all the
// same: remember what the file holds now, where it can still be read, so a
// later save does not take them for another program's.
void rememberAfterFailure(SaveStateFile &file, Document &document)
{
    if (const std::optional<StoredCounters> now = readCounters(file))
        document.setLastRead(*now);
}

// The counters that the bytes of a store hold, in the order of FieldMap.
StoredCounters countersOf(const std::array<quint8, FieldMap.size()> &bytes)
{
    StoredCounters counters{};
    for (std::size_t i = 0; i < FieldMap.size(); ++i) {
        if (FieldMap[i].read)
            counters[std::size_t(FieldMap[i].counter)] = bytes[i];
    }
    return counters;
}

void showCounters(Fields &fields, const StoredCounters &counters)
{
    for (const FieldMapEntry &entry : FieldMap) {
        if (entry.read)
            fields.setText(entry.counter, shownText(entry, counters[std::size_t(entry.counter)]));
    }
}

// What to ask when the file's counters are not the ones last read from it.
QString changedQuestion(const QString &path, const Document &document, const Fields &fields,
                        const StoredCounters &inFile)
{
    const std::optional<StoredCounters> &known = document.lastRead();
    QStringList rows;
    for (const FieldMapEntry &entry : FieldMap) {
        const auto index = std::size_t(entry.counter);
        if (!entry.read || (known && (*known)[index] == inFile[index]))
            continue;
        const QString name = counterName(entry.counter);
        rows << QCoreApplication::translate("LoadStore", "%1: %2 in the file, %3 in the window")
                    .arg(name.left(1).toUpper() + name.mid(1), shownText(entry, inFile[index]),
                         fields.text(entry.counter).trimmed());
    }
    return QCoreApplication::translate("LoadStore",
                                       "Another program has changed file %1 since it was opened here:\n\n%2\n\n"
                                       "Overwrite the file's numbers with the window's, show the file's numbers "
                                       "instead, or cancel?")
        .arg(nativePath(path), rows.join(u'\n'));
}

// A store that found counters in the file other than the ones last read
// from it: it writes nothing, and says what to ask.
Outcome changedInFile(const QString &path, const Document &document, const Fields &fields,
                      const StoredCounters &inFile)
{
    Outcome outcome;
    outcome.changedInFile = inFile;
    outcome.question = changedQuestion(path, document, fields, inFile);
    return outcome;
}

QString readBackFailed(const QString &path, const QString &why)
{
    return QCoreApplication::translate("LoadStore", "The counters were saved, but reading them back failed.\n")
           + cannotRead(path, why);
}

} // namespace

Outcome loadState(const QString &path, Document &document, Fields &fields)
{
    if (path.isEmpty())
        return {};

    BusyPointer busy(fields);
    const std::unique_ptr<SaveStateFile> handle = document.files().newFile();
    SaveStateFile &file = *handle;
    if (QString why = file.open(path, SaveStateFile::Mode::Read); !why.isEmpty())
        return {cannotRead(path, why)};
    const Opened opened = look(file);
    if (!opened.error.isEmpty())
        return {cannotRead(path, opened.error)};
    const std::optional<StoredCounters> counters = opened.inPlace ? readCounters(file) : countersIn(opened);
    if (!counters || !file.close())
        return {cannotRead(path, file.errorString())};

    // Every byte was read before any field changes, so a failure above
    // leaves the fields as they were.
    showCounters(fields, *counters);
    document.setOpened(path, opened.format, *counters);
    return {};
}

namespace {

// The store of a state that is written whole: its content, decompressed,
// changes in the counters' bytes alone, and the file is replaced by the
// content packed as before. The old file stays as it was until the new one
// takes its place.
Outcome storeWhole(const QString &path, Document &document, Fields &fields, Opened &opened,
                   const std::array<quint8, FieldMap.size()> &bytes)
{
    const StoredCounters before = countersIn(opened);
    if (before != document.lastRead())
        return changedInFile(path, document, fields, before);

    for (std::size_t i = 0; i < FieldMap.size(); ++i)
        opened.content[qsizetype(opened.wramOffset + FieldMap[i].wramAddress)] = char(bytes[i]);
    QByteArray packed;
    if (QString why = pack(opened.content, opened.container, &packed); !why.isEmpty())
        return {cannotSave(path, why)};
    opened.content.clear();
    if (const FileLayer::Replaced replaced = document.files().replaceFile(path, packed); !replaced.error.isEmpty()) {
        // Past the rename the new file is in place, though perhaps not yet for
        // good: its counters are this program's own.
        if (replaced.inPlace)
            document.setLastRead(countersOf(bytes));
        return {cannotSave(path, replaced.error)};
    }
    packed.clear();

    // Read back as a load reads it, so the fields show what the file holds now.
    document.setLastRead(countersOf(bytes));
    const std::unique_ptr<SaveStateFile> handle = document.files().newFile();
    SaveStateFile &file = *handle;
    QString readError = file.open(path, SaveStateFile::Mode::Read);
    Opened after;
    if (readError.isEmpty()) {
        after = look(file);
        readError = after.error;
        if (readError.isEmpty() && after.inPlace)
            readError = QCoreApplication::translate("LoadStore", "It is no longer the same kind of save state.");
        file.close();
    }
    if (!readError.isEmpty())
        return {readBackFailed(path, readError)};
    const StoredCounters counters = countersIn(after);
    showCounters(fields, counters);
    document.setLastRead(counters);
    return {};
}

} // namespace

Outcome storeState(const QString &path, Document &document, Fields &fields)
{
    if (path.isEmpty())
        return {};

    // Every byte is settled before the file is opened, so a refusal writes none.
    std::array<quint8, FieldMap.size()> bytes{};
    for (std::size_t i = 0; i < FieldMap.size(); ++i) {
        const QString text = fields.text(FieldMap[i].counter);
        const std::optional<quint8> stored = storedByte(FieldMap[i], text);
        if (!stored)
            return {cannotSave(path, noStoredForm(FieldMap[i], text))};
        bytes[i] = *stored;
    }

    BusyPointer busy(fields);
    const std::unique_ptr<SaveStateFile> handle = document.files().newFile();
    SaveStateFile &file = *handle;
    // Opened for writing even when it is written whole: a file this user may
    // not write is refused the same way in every format.
    if (QString why = file.open(path, SaveStateFile::Mode::ReadWrite); !why.isEmpty())
        return {cannotSave(path, why)};
    Opened opened = look(file);
    if (!opened.error.isEmpty())
        return {cannotSave(path, opened.error)};
    if (!opened.inPlace) {
        // Closed before anyone is asked, and before the file is replaced.
        if (!file.close())
            return {cannotSave(path, file.errorString())};
        return storeWhole(path, document, fields, opened, bytes);
    }

    // Another program may have saved newer progress since the counters were
    // read; then nothing is written until the person says so.
    const std::optional<StoredCounters> before = readCounters(file);
    if (!before)
        return {cannotSave(path, file.errorString())};
    if (before != document.lastRead())
        return changedInFile(path, document, fields, *before); // the file closes here, before anyone is asked

    for (std::size_t i = 0; i < FieldMap.size(); ++i) {
        if (!file.writeByte(Zsnes::offsetOf(FieldMap[i].wramAddress), bytes[i])) {
            const QString why = file.errorString();
            rememberAfterFailure(file, document);
            return {cannotSave(path, QCoreApplication::translate("LoadStore", "%1\nOnly %n of the %2 bytes were written.",
                                                                 nullptr, int(i))
                                         .arg(why, QString::number(FieldMap.size())))};
        }
    }
    // Saved means on disk: a flush that fails is a save that failed.
    if (!file.flush()) {
        const QString why = file.errorString();
        rememberAfterFailure(file, document);
        return {cannotSave(path, QCoreApplication::translate(
                                     "LoadStore", "%1\nThe bytes were written but may not have reached the disk.")
                                     .arg(why))};
    }

    // The counters are read back through the same descriptor, so the fields
    // show what the file now holds without opening it a second time. The
    // bytes are on disk by now: should the read-back or the close fail, a
    // later save must still take them for this program's own.
    const std::optional<StoredCounters> after = readCounters(file);
    const QString readError = file.errorString();
    document.setLastRead(after.value_or(countersOf(bytes)));
    if (!file.close())
        return {cannotSave(path, file.errorString())};
    if (!after)
        return {readBackFailed(path, readError)};
    showCounters(fields, *after);
    document.setLastRead(*after);
    return {};
}

} // namespace Core
