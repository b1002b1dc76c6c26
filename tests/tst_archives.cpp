// Save states kept several to a ZIP archive, as bsnes keeps a game's states
// in its .bsz: which state opens, what a save changes (that state alone,
// every other entry as it was), the check for newer progress, and what is
// refused. On the archive bsnes itself wrote (data/emulator-states/README.md),
// and on archives made here with libzip.
#include "core/formats/archive.h"
#include "core/formats/bytes.h"
#include "core/formats/formats.h"
#include "core/savestate.h"
#include "emulatorstates.h"
#include "zipwriter.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

#include <algorithm>
#include <ctime>

using namespace Qt::StringLiterals;
using namespace Core;
using namespace EmulatorStates;

namespace {

// What that cartridge build left in bsnes's states, stored: lives, coins,
// dragon coins, stars.
constexpr StoredCounters BsnesCounters{4, 12, 2, 30};

struct Entry
{
    QByteArray name;
    QByteArray bytes;
    QDateTime time;
    bool deflated = false;
};

const QDateTime Noon = QDateTime(QDate(2026, 12, 13), QTime(12, 0, 0));

// An archive as bsnes writes one: every entry stored, with its time.
QByteArray archiveOf(const QList<Entry> &entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *archive = zip_open_from_source(source, ZIP_TRUNCATE, &error);
    zip_source_keep(source);
    for (const Entry &entry : entries) {
        zip_source_t *data = zip_source_buffer(archive, entry.bytes.constData(), zip_uint64_t(entry.bytes.size()), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.constData(), data, 0);
        zip_set_file_compression(archive, zip_uint64_t(index), entry.deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        zip_file_set_mtime(archive, zip_uint64_t(index), time_t(entry.time.toSecsSinceEpoch()), 0);
    }
    if (zip_close(archive) != 0)
        qFatal("zip_close: %s", zip_strerror(archive));
    zip_stat_t stat;
    zip_source_open(source);
    zip_source_stat(source, &stat);
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    zip_source_read(source, bytes.data(), stat.size);
    zip_source_close(source);
    zip_source_free(source);
    zip_error_fini(&error);
    return bytes;
}

// Whether the libzip the editor reads archives with checks an entry's data
// descriptor against its directory, as libzip 1.10 and later do (Debian
// 13): it then refuses a ZIP64 entry whose descriptor has sizes of 32 bits,
// and one whose descriptor disagrees, when the archive is opened.
bool libzipChecksDescriptors()
{
    const QList<QByteArray> version = QByteArray(zip_libzip_version()).split('.');
    return version.size() >= 2 && (version[0].toInt() > 1 || (version[0].toInt() == 1 && version[1].toInt() >= 10));
}

// The refusal of such an archive then.
const QString DirectoryDisagrees = u"The ZIP archive is damaged: its directory does not agree with its entries."_s;

// The C library's clock follows TZ as it is now.
void followTimeZone()
{
#ifdef Q_OS_WIN
    _tzset();
#else
    tzset();
#endif
}

QByteArray entryOf(const QByteArray &archive, const QString &key)
{
    QString why;
    const std::unique_ptr<StatesInFile> states = StatesInFile::of(archive, archivedStates(), &why);
    QByteArray bytes;
    if (!states || !(why = states->take(key, &bytes)).isEmpty())
        qFatal("%s", qPrintable(why));
    return bytes;
}

// The states a file holds, as the archive stage lists them.
QList<StateInFile> statesOf(const QByteArray &file)
{
    QString why;
    const std::unique_ptr<StatesInFile> states = StatesInFile::of(file, archivedStates(), &why);
    if (!states)
        qFatal("%s", qPrintable(why));
    return states->states();
}

// A state of bsnes's with other counters, packed as bsnes packs it.
QByteArray bstWith(const StoredCounters &counters)
{
    Unpacked unpacked = unpack(sample(u"bsnes-slot1.bst"_s));
    const qint64 wram = locateWram(unpacked.content).wramOffset;
    for (const CounterByte &byte : CounterBytes)
        unpacked.content[qsizetype(wram + byte.wramAddress)] = char(counters[std::size_t(byte.counter)]);
    QByteArray file;
    pack(unpacked.content, unpacked.compressed, &file);
    return file;
}

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A state of bsnes's of its own size: the sample's with `noise` bytes of
// its work RAM, none of them a counter's, set at random, which packs to
// another length.
QByteArray bstOfItsOwnSize(QRandomGenerator &random, int noise)
{
    Unpacked unpacked = unpack(sample(u"bsnes-slot1.bst"_s));
    const qint64 wram = locateWram(unpacked.content).wramOffset;
    for (int i = 0; i < noise; ++i) {
        const quint32 address = random.bounded(0x2000u);
        if (std::none_of(CounterBytes.begin(), CounterBytes.end(),
                         [&](const CounterByte &byte) { return byte.wramAddress == address; }))
            unpacked.content[qsizetype(wram + address)] = char(random.bounded(256));
    }
    QByteArray file;
    pack(unpacked.content, unpacked.compressed, &file);
    return file;
}

// The DOS time and date of 2024-03-31 02:30:10, an hour that does not exist
// in central Europe, where the clocks went from 2:00 to 3:00 that night.
constexpr quint16 MissingHourTime = 2 << 11 | 30 << 5 | 10 / 2;
constexpr quint16 MissingHourDate = (2024 - 1980) << 9 | 3 << 5 | 31;

// What some writers make against the format, in every entry of an archive
// or at random.
enum class Corners {
    None,
    NarrowDescriptors, // ZIP64 entries with 32-bit data descriptors, and bytes after each entry
    CompressedOnly,    // ZIP64 entries with only the compressed size escaped
    Any,               // each of them at random
};

// An archive as many writers make them: 1 to 12 states of bsnes's of
// different sizes in any order, among entries that are not states, each
// entry stored or deflated, with or without a data descriptor, a ZIP64
// extra field, other extra fields and a comment; with `corners`.
QList<ZipWriter::Entry> generatedArchive(QRandomGenerator &random, Corners corners = Corners::None)
{
    QStringList stateNames;
    for (int slot = 1; slot <= 9; ++slot)
        stateNames << u"Quick/Slot %1.bst"_s.arg(slot);
    stateNames << u"Quick/Undo.bst"_s << u"Quick/Redo.bst"_s << u"Managed/Before the castle.bst"_s;
    const int states = 1 + int(random.bounded(12u));
    QStringList chosen;
    while (chosen.size() < states) {
        const QString name = stateNames[random.bounded(stateNames.size())];
        if (!chosen.contains(name))
            chosen << name;
    }
    QList<ZipWriter::Entry> entries;
    const auto extraField = [&](quint16 id) {
        QByteArray field;
        ZipWriter::le16(&field, id);
        const quint16 size = quint16(random.bounded(12u));
        ZipWriter::le16(&field, size);
        for (quint16 i = 0; i < size; ++i)
            field += char(random.bounded(256));
        return field;
    };
    const auto decorate = [&](ZipWriter::Entry entry) {
        entry.deflated = random.bounded(2u) == 1;
        entry.descriptor = random.bounded(3u) == 0;
        entry.descriptorSigned = random.bounded(4u) != 0;
        entry.zip64 = random.bounded(4u) == 0;
        entry.zip64Offset = random.bounded(4u) == 0;
        if (random.bounded(2u))
            entry.localExtra = extraField(0x5455) + extraField(0x7875); // a time stamp, Unix owners
        if (random.bounded(2u))
            entry.centralExtra = extraField(0x7875) + extraField(0x5455); // the other way round
        if (random.bounded(3u) == 0)
            entry.comment = "a comment of " + entry.name;
        entry.madeBy = random.bounded(2u) ? 0x031e : 0x0014;
        const auto bytesAfter = [&] {
            QByteArray after(int(1 + random.bounded(40u)), Qt::Uninitialized);
            for (char &c : after)
                c = char(random.bounded(256u));
            return after;
        };
        switch (corners) {
        case Corners::None:
            break;
        case Corners::NarrowDescriptors:
            entry.zip64 = true;
            entry.descriptor = true;
            entry.narrowDescriptor = true;
            entry.after = bytesAfter();
            break;
        case Corners::CompressedOnly:
            entry.zip64 = true;
            entry.zip64CompressedOnly = true;
            break;
        case Corners::Any:
            entry.narrowDescriptor = random.bounded(2u) == 1;
            entry.zip64CompressedOnly = random.bounded(2u) == 1;
            if (random.bounded(3u) == 0)
                entry.after = bytesAfter();
            break;
        }
        switch (random.bounded(6u)) {
        case 0:
            entry.dosTime = MissingHourTime;
            entry.dosDate = MissingHourDate;
            break;
        case 1:
            entry.dosTime = 0;
            entry.dosDate = 0;
            break;
        default:
            entry.dosTime = quint16(random.bounded(24u) << 11 | random.bounded(60u) << 5 | random.bounded(30u));
            entry.dosDate = quint16(random.bounded(40u) << 9 | (1 + random.bounded(12u)) << 5 | (1 + random.bounded(28u)));
        }
        return entry;
    };
    for (const QString &name : chosen) {
        if (random.bounded(3u) == 0) {
            QByteArray other(int(random.bounded(3000u)), Qt::Uninitialized);
            for (char &c : other)
                c = char(random.bounded(4u) ? 'a' + random.bounded(3u) : random.bounded(256u));
            ZipWriter::Entry notes;
            notes.name = "notes/" + QByteArray::number(entries.size()) + ".txt";
            notes.data = other;
            entries << decorate(notes);
        }
        ZipWriter::Entry state;
        state.name = name.toUtf8();
        state.data = bstOfItsOwnSize(random, int(random.bounded(4000u)));
        entries << decorate(state);
    }
    return entries;
}

QStringList namesOf(const QList<StateInFile> &states)
{
    QStringList names;
    for (const StateInFile &state : states)
        names << state.name;
    return names;
}

} // namespace

class TestArchives : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void stage_data();
    void stage();
    void anotherContainerIsOneRow_data();
    void anotherContainerIsOneRow();
    void opensSavedLast_data();
    void opensSavedLast();
    void saveChangesChosenStateAlone();
    void saveKeepsEveryOtherByte_data();
    void saveKeepsEveryOtherByte();
    void newerProgressInChosenState();
    void damagedNewestState_data();
    void damagedNewestState();
    void refusals_data();
    void refusals();
    void looseStateInPlaceOfArchive();
    void unsplicedDescriptors_data();
    void unsplicedDescriptors();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestArchives::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The states listed as bsnes names them, in the archive's order, and the
// one opened: the newest the player saved, never Undo or Redo, which bsnes
// writes by itself, unless there is nothing else.
// The stage below the compression: a file is one state, unnamed, whose
// bytes are the file's and whose replacement is the whole file; or an
// archive of named states, each taken out as its entry holds it, and the
// archive made anew around one of them.
void TestArchives::stage_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("a loose state") << sample(u"bsnes-slot1.bst"_s) << QStringList{QString()};
    QTest::newRow("a compressed state") << sample(u"snes9x.000"_s) << QStringList{QString()};
    QTest::newRow("any other bytes") << QByteArray("not a state") << QStringList{QString()};
    QTest::newRow("no bytes") << QByteArray() << QStringList{QString()};
    QTest::newRow("bsnes's archive") << sample(u"bsnes.bsz"_s) << QStringList{u"Slot 1"_s, u"Slot 2"_s};
}

void TestArchives::stage()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, names);

    QString why;
    const std::unique_ptr<StatesInFile> states = StatesInFile::of(file, archivedStates(), &why);
    QVERIFY2(states, qPrintable(why));
    QCOMPARE(states->named(), StatesInFile::namesStates(file));
    QStringList listed;
    for (const StateInFile &state : states->states())
        listed << state.name;
    QCOMPARE(listed, names);
    const QString key = states->states().constFirst().key;
    QCOMPARE(key.isEmpty(), !states->named());
    QByteArray bytes;
    QCOMPARE(states->take(key, &bytes), QString());
    if (!states->named())
        QCOMPARE(bytes, file);
    else
        QCOMPARE(bytes, entryOf(file, key));

    QByteArray whole;
    QCOMPARE(states->replaced(key, "new bytes", &whole), QString());
    if (!states->named()) {
        QCOMPARE(whole, QByteArray("new bytes"));
        return;
    }
    QCOMPARE(statesOf(whole).size(), names.size());
    QCOMPARE(entryOf(whole, key), QByteArray("new bytes"));
}

// A container of the test's own, as small as one can be: "PACK", then
// entries of a name, a NUL, a 32-bit little-endian length and the bytes.
// All it takes to be one: a recogniser, and a StatesInFile that lists,
// takes and makes anew.
namespace Pack {

QByteArray make(const QList<std::pair<QByteArray, QByteArray>> &entries)
{
    QByteArray pack("PACK");
    for (const auto &[name, bytes] : entries) {
        pack += name + '\0';
        Bytes::appendLe32(&pack, quint32(bytes.size()));
        pack += bytes;
    }
    return pack;
}

// Its entries in order, or nothing where it is cut off.
std::optional<QList<std::pair<QByteArray, QByteArray>>> entries(QByteArrayView pack)
{
    QList<std::pair<QByteArray, QByteArray>> found;
    for (qsizetype at = 4; at < pack.size();) {
        const qsizetype nul = pack.indexOf('\0', at);
        if (nul < 0 || pack.size() - nul - 1 < 4)
            return std::nullopt;
        const qsizetype length = qsizetype(Bytes::readLe32(pack, nul + 1));
        if (pack.size() - nul - 5 < length)
            return std::nullopt;
        found.append({pack.sliced(at, nul - at).toByteArray(), pack.sliced(nul + 5, length).toByteArray()});
        at = nul + 5 + length;
    }
    return found;
}

class States final : public StatesInFile
{
public:
    QList<std::pair<QByteArray, QByteArray>> entries;
    QList<StateInFile> listed;

    bool named() const override { return true; }
    const QList<StateInFile> &states() const override { return listed; }
    QString take(const QString &key, QByteArray *bytes) override
    {
        for (const auto &[name, data] : entries) {
            if (name == key.toUtf8())
                *bytes = data;
        }
        return {};
    }
    QString replaced(const QString &key, const QByteArray &bytes, QByteArray *file) override
    {
        for (auto &[name, data] : entries) {
            if (name == key.toUtf8())
                data = bytes;
        }
        *file = make(entries);
        return {};
    }
};

bool recognise(QByteArrayView fileStart)
{
    return fileStart.startsWith("PACK");
}

std::unique_ptr<StatesInFile> open(QByteArray bytes, const EntryNames &names, QString *why)
{
    const auto found = entries(bytes);
    if (!found) {
        *why = u"The PACK is cut off."_s;
        return nullptr;
    }
    auto states = std::make_unique<States>();
    states->entries = *found;
    for (const auto &[name, data] : *found) {
        if (const std::optional<ArchivedName> archived = names.nameOf(QString::fromUtf8(name)))
            states->listed.append({QString::fromUtf8(name), archived->name, {}, archived->writtenByItself});
    }
    return states;
}

} // namespace Pack

void TestArchives::anotherContainerIsOneRow_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("names"); // of the states listed; empty where it is refused
    QTest::addColumn<QString>("error");

    const QByteArray bst = sample(u"bsnes-slot1.bst"_s);
    QTest::newRow("two slots and a stranger")
        << Pack::make({{"Quick/Slot 2.bst", bst}, {"notes.txt", "hello"}, {"Quick/Slot 1.bst", bst}})
        << QStringList{u"Slot 2"_s, u"Slot 1"_s} << QString();
    QTest::newRow("no state of bsnes") << Pack::make({{"notes.txt", "hello"}}) << QStringList()
                                       << u"The PACK archive holds no save state of bsnes."_s;
    QTest::newRow("cut off") << Pack::make({{"Quick/Slot 1.bst", bst}}).chopped(1) << QStringList()
                             << u"The PACK is cut off."_s;
    QTest::newRow("a ZIP archive still") << sample(u"bsnes.bsz"_s) << QStringList{u"Slot 1"_s, u"Slot 2"_s}
                                         << QString();
}

// A new container is a row beside the others: recognised by its first bytes,
// its entries named by the emulators, a state taken out and the container
// made anew around it, with nothing else of the editor changed.
void TestArchives::anotherContainerIsOneRow()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, names);
    QFETCH(QString, error);

    QList<Container> kinds(containers().begin(), containers().end());
    kinds.append({"PACK", Pack::recognise, Pack::open});
    QVERIFY(StatesInFile::namesStates(file, kinds));
    QString why;
    const std::unique_ptr<StatesInFile> states = StatesInFile::of(file, archivedStates(), &why, kinds);
    QCOMPARE(why, error);
    QCOMPARE(bool(states), error.isEmpty());
    if (!states)
        return;
    QStringList listed;
    for (const StateInFile &state : states->states())
        listed << state.name;
    QCOMPARE(listed, names);

    // The state the editor would open, unpacked and located as any other.
    const StateInFile chosen = states->states().at(states->preferredOrder().constFirst());
    QByteArray bytes;
    QCOMPARE(states->take(chosen.key, &bytes), QString());
    const Unpacked unpacked = unpack(bytes);
    QVERIFY2(unpacked.ok(), qPrintable(unpacked.error));
    QVERIFY(locateWram(unpacked.content).ok());

    QByteArray whole;
    QCOMPARE(states->replaced(chosen.key, "new bytes", &whole), QString());
    QString again;
    const std::unique_ptr<StatesInFile> reopened = StatesInFile::of(whole, archivedStates(), &again, kinds);
    QVERIFY2(reopened, qPrintable(again));
    QCOMPARE(reopened->states().size(), names.size());
    QByteArray taken;
    QCOMPARE(reopened->take(chosen.key, &taken), QString());
    QCOMPARE(taken, QByteArray("new bytes"));
}

void TestArchives::opensSavedLast_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("opened");

    QTest::newRow("bsnes's own, two slots")
        << sample(u"bsnes.bsz"_s) << QStringList{u"Slot 1"_s, u"Slot 2"_s} << u"Slot 2"_s;

    const QByteArray state = sample(u"bsnes-slot1.bst"_s);
    auto at = [](int minutes) { return Noon.addSecs(60 * minutes); };
    QTest::newRow("Undo newest")
        << archiveOf({{"Quick/Slot 3.bst", state, at(1)}, {"Quick/Undo.bst", state, at(5)},
                      {"Quick/Slot 1.bst", state, at(2)}, {"Quick/Redo.bst", state, at(6)}})
        << QStringList{u"Slot 3"_s, u"Undo"_s, u"Slot 1"_s, u"Redo"_s} << u"Slot 1"_s;
    QTest::newRow("a managed state newest")
        << archiveOf({{"Quick/Slot 9.bst", state, at(1)}, {"Managed/Before the castle.bst", state, at(3)}})
        << QStringList{u"Slot 9"_s, u"Before the castle"_s} << u"Before the castle"_s;
    QTest::newRow("Undo and Redo alone")
        << archiveOf({{"Quick/Redo.bst", state, at(1)}, {"Quick/Undo.bst", state, at(2)}})
        << QStringList{u"Redo"_s, u"Undo"_s} << u"Undo"_s;
    QTest::newRow("two as new: the later in the archive")
        << archiveOf({{"Quick/Slot 4.bst", state, at(1)}, {"Quick/Slot 2.bst", state, at(1)}})
        << QStringList{u"Slot 4"_s, u"Slot 2"_s} << u"Slot 2"_s;
    QTest::newRow("other entries left out")
        << archiveOf({{"readme.txt", "hello", at(9)}, {"Quick/Slot 10.bst", state, at(9)},
                      {"Quick/Slot 0.bst", state, at(9)}, {"Managed/a/b.bst", state, at(9)},
                      {"Quick/Slot 5.bst", state, at(1)}, {"Slot 6.bst", state, at(9)}})
        << QStringList{u"Slot 5"_s} << u"Slot 5"_s;
}

void TestArchives::opensSavedLast()
{
    QFETCH(QByteArray, archive);
    QFETCH(QStringList, listed);
    QFETCH(QString, opened);

    const QString path = m_dir->filePath(u"game.bsz"_s);
    QVERIFY(write(path, archive));
    SaveState state;
    const Loaded loaded = state.load(path);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error));
    QCOMPARE(loaded.counters, BsnesCounters);
    QCOMPARE(state.emulatorName(), u"bsnes 115.1"_s);
    QCOMPARE(namesOf(state.states()), listed);
    const auto open = std::find_if(state.states().cbegin(), state.states().cend(),
                                   [&](const StateInFile &s) { return s.key == state.stateKey(); });
    QVERIFY(open != state.states().cend());
    QCOMPARE(open->name, opened);
}

// The older slot chosen and saved: its state differs in the five counter
// bytes alone; the other entry keeps its bytes, both their names, times and
// order; and the slot saved last is still the one that opens first.
void TestArchives::saveChangesChosenStateAlone()
{
    const QString path = m_dir->filePath(u"game.bsz"_s);
    const QByteArray before = sample(u"bsnes.bsz"_s);
    QVERIFY(write(path, before));
    SaveState state;
    QVERIFY(state.load(path).ok());
    const Loaded slot1 = state.load(path, u"Quick/Slot 1.bst"_s);
    QVERIFY2(slot1.ok(), qPrintable(slot1.error));
    QCOMPARE(state.stateKey(), u"Quick/Slot 1.bst"_s);

    const StoredCounters wanted{8, 42, 4, 80};
    const Stored stored = state.store(path, wanted);
    QVERIFY2(stored.ok(), qPrintable(stored.error));
    QCOMPARE(stored.counters, wanted);

    const QByteArray after = read(path);
    const QList<StateInFile> was = statesOf(before);
    const QList<StateInFile> now = statesOf(after);
    QCOMPARE(now.size(), was.size());
    for (qsizetype i = 0; i < now.size(); ++i) {
        QCOMPARE(now[i].key, was[i].key);
        QCOMPARE(now[i].name, was[i].name);
        QCOMPARE(now[i].time, was[i].time);
    }
    QCOMPARE(entryOf(after, u"Quick/Slot 2.bst"_s), entryOf(before, u"Quick/Slot 2.bst"_s));

    const QByteArray oldContent = unpack(entryOf(before, u"Quick/Slot 1.bst"_s)).content;
    const QByteArray newContent = unpack(entryOf(after, u"Quick/Slot 1.bst"_s)).content;
    QCOMPARE(newContent.size(), oldContent.size());
    const qint64 wram = locateWram(oldContent).wramOffset;
    QList<qint64> differing;
    for (qsizetype i = 0; i < oldContent.size(); ++i) {
        if (oldContent[i] != newContent[i])
            differing << i - wram;
    }
    QCOMPARE(differing, (QList<qint64>{0x0DBE, 0x0DBF, 0x0F48, 0x1420, 0x1422}));

    SaveState again;
    const Loaded reopened = again.load(path);
    QVERIFY(reopened.ok());
    QCOMPARE(again.stateKey(), u"Quick/Slot 2.bst"_s);
    QCOMPARE(again.load(path, u"Quick/Slot 1.bst"_s).counters, wanted);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"game.bsz"_s});
}

// Every state of a generated archive chosen in turn and saved: the archive
// is then byte for byte what the same writer makes of the same entries with
// that state's new bytes, so every other entry keeps its local header,
// extra fields, data descriptor, data, time and comment, and the chosen one
// its time, extra fields and compression. In a time zone with a missing
// hour, which a time taken through the clock would move.
Q_DECLARE_METATYPE(Corners)

void TestArchives::saveKeepsEveryOtherByte_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<Corners>("corners");
    for (quint32 seed = 1; seed <= 24; ++seed)
        QTest::addRow("archive %u", seed) << seed << Corners::None;
    for (quint32 seed = 1; seed <= 4; ++seed) {
        QTest::addRow("archive %u, 32-bit descriptors of ZIP64 entries, bytes after each", seed)
            << seed << Corners::NarrowDescriptors;
        QTest::addRow("archive %u, ZIP64 entries with only the compressed size escaped", seed)
            << seed << Corners::CompressedOnly;
    }
    for (quint32 seed = 25; seed <= 36; ++seed)
        QTest::addRow("archive %u, corners at random", seed) << seed << Corners::Any;
}

void TestArchives::saveKeepsEveryOtherByte()
{
    QFETCH(quint32, seed);
    QFETCH(Corners, corners);
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    followTimeZone();
    const auto restore = qScopeGuard([&] {
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        followTimeZone();
    });

    QRandomGenerator random(seed);
    QList<ZipWriter::Entry> entries = generatedArchive(random, corners);
    const QByteArray comment = random.bounded(2u) ? QByteArray("the archive's comment") : QByteArray();
    const QString path = m_dir->filePath(u"game.bsz"_s);
    QVERIFY(write(path, ZipWriter::zipOf(entries, comment)));
    SaveState state;
    const Loaded first = state.load(path);
    if (libzipChecksDescriptors() && std::any_of(entries.cbegin(), entries.cend(), [](const ZipWriter::Entry &entry) {
            return entry.zip64 && entry.descriptor && entry.narrowDescriptor;
        })) {
        QVERIFY2(first.error.endsWith(DirectoryDisagrees), qPrintable(first.error));
        QCOMPARE(read(path), ZipWriter::zipOf(entries, comment));
        return;
    }
    QVERIFY2(first.ok(), qPrintable(first.error));

    QList<qsizetype> order;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].name.endsWith(".bst"))
            order.insert(qsizetype(random.bounded(quint32(order.size() + 1))), i);
    }
    for (const qsizetype i : order) {
        const QString entry = QString::fromUtf8(entries[i].name);
        const Loaded loaded = state.load(path, entry);
        QVERIFY2(loaded.ok(), qPrintable(loaded.error));
        const StoredCounters wanted{quint8(1 + random.bounded(98u)), quint8(random.bounded(99u)),
                                    quint8(random.bounded(5u)), quint8(random.bounded(99u))};
        const Stored stored = state.store(path, wanted);
        QVERIFY2(stored.ok(), qPrintable(entry + u": "_s + stored.error));
        QCOMPARE(stored.counters, wanted);

        const QByteArray after = read(path);
        entries[i].data = entryOf(after, entry);
        QVERIFY2(after == ZipWriter::zipOf(entries, comment), qPrintable(entry));
        QCOMPARE(SaveState().load(path, entry).counters, wanted);
    }
}

// bsnes rewrites the whole archive on every save. A save here compares the
// chosen state as it is now: another slot saved meanwhile is no conflict,
// and is kept; the chosen one changed is, and nothing is written.
void TestArchives::newerProgressInChosenState()
{
    const QString path = m_dir->filePath(u"game.bsz"_s);
    const QByteArray state = sample(u"bsnes-slot1.bst"_s);
    QVERIFY(write(path, archiveOf({{"Quick/Slot 1.bst", state, Noon}, {"Quick/Slot 2.bst", state, Noon}})));
    SaveState document;
    QVERIFY(document.load(path, u"Quick/Slot 1.bst"_s).ok());

    const StoredCounters theirs{1, 1, 1, 1};
    const QByteArray otherSlotSaved
        = archiveOf({{"Quick/Slot 1.bst", state, Noon}, {"Quick/Slot 2.bst", bstWith(theirs), Noon.addSecs(60)}});
    QVERIFY(write(path, otherSlotSaved));
    const StoredCounters wanted{8, 42, 4, 80};
    Stored stored = document.store(path, wanted);
    QVERIFY2(stored.ok(), qPrintable(stored.error));
    QCOMPARE(document.load(path, u"Quick/Slot 2.bst"_s).counters, theirs);
    QCOMPARE(document.load(path, u"Quick/Slot 1.bst"_s).counters, wanted);

    const QByteArray chosenSlotSaved
        = archiveOf({{"Quick/Slot 1.bst", bstWith(theirs), Noon}, {"Quick/Slot 2.bst", state, Noon}});
    QVERIFY(write(path, chosenSlotSaved));
    stored = document.store(path, BsnesCounters);
    QVERIFY(stored.conflict);
    QCOMPARE(*stored.conflict, theirs);
    QCOMPARE(read(path), chosenSlotSaved);
}

// A state of bsnes's as a newer bsnes would write it: serializer 116.0.
QByteArray bstOfNewerBsnes()
{
    Unpacked unpacked = unpack(sample(u"bsnes-slot1.bst"_s));
    const qsizetype version = unpacked.content.indexOf("115.1");
    unpacked.content.replace(version, 5, "116.0");
    QByteArray file;
    pack(unpacked.content, unpacked.compressed, &file);
    return file;
}

// The state saved last cannot be opened: the archive opens at the newest
// state that does, says which it passed over and why, and still lists
// every state. Choosing the damaged one says why and keeps the open one.
void TestArchives::damagedNewestState_data()
{
    QTest::addColumn<QByteArray>("damaged");
    QTest::addColumn<QString>("reason");

    const QByteArray state = sample(u"bsnes-slot1.bst"_s);
    QTest::newRow("cut short") << state.first(5000) << u"The bsnes save state is cut off."_s;
    QTest::newRow("empty") << QByteArray() << u"It is not a save state of "_s;
    QTest::newRow("not a state") << QByteArray("not a state") << u"It is not a save state of "_s;
    QTest::newRow("of a newer bsnes") << bstOfNewerBsnes()
                                      << u"The bsnes save state comes from a version of bsnes the editor does not know. It was saved in the format's version 116.0; "_s;
}

void TestArchives::damagedNewestState()
{
    QFETCH(QByteArray, damaged);
    QFETCH(QString, reason);

    const QByteArray state = sample(u"bsnes-slot1.bst"_s);
    const QString path = m_dir->filePath(u"game.bsz"_s);
    const QByteArray archive = archiveOf({{"Quick/Slot 1.bst", state, Noon},
                                          {"Quick/Slot 2.bst", state, Noon.addSecs(60)},
                                          {"Quick/Undo.bst", state, Noon.addSecs(300)},
                                          {"Quick/Slot 3.bst", damaged, Noon.addSecs(120)}});
    QVERIFY(write(path, archive));
    SaveState document;
    const Loaded loaded = document.load(path);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error));
    QCOMPARE(loaded.counters, BsnesCounters);
    QCOMPARE(document.stateKey(), u"Quick/Slot 2.bst"_s);
    QCOMPARE(namesOf(document.states()), (QStringList{u"Slot 1"_s, u"Slot 2"_s, u"Undo"_s, u"Slot 3"_s}));
    const QString opened = u"In file “%1” the state saved last cannot be opened; “Slot 2” is open instead.\n"
                           "The archive's state “Slot 3”: "_s.arg(QDir::toNativeSeparators(path));
    QVERIFY2(loaded.notice.startsWith(opened + reason), qPrintable(loaded.notice));

    const Loaded chosen = document.load(path, u"Quick/Slot 3.bst"_s);
    QVERIFY2(chosen.error.startsWith(u"Cannot read file “%1”:\nThe archive's state “Slot 3”: "_s.arg(
                                         QDir::toNativeSeparators(path))
                                     + reason),
             qPrintable(chosen.error));
    QCOMPARE(document.stateKey(), u"Quick/Slot 2.bst"_s);

    // Saved, the damaged state keeps its bytes as it does every other.
    const StoredCounters wanted{8, 42, 4, 80};
    const Stored stored = document.store(path, wanted);
    QVERIFY2(stored.ok(), qPrintable(stored.error));
    QCOMPARE(entryOf(read(path), u"Quick/Slot 3.bst"_s), damaged);
    QCOMPARE(SaveState().load(path, u"Quick/Slot 2.bst"_s).counters, wanted);

    // An archive of which no state opens is refused, for the state saved last.
    QVERIFY(write(path, archiveOf({{"Quick/Slot 1.bst", "not a state", Noon},
                                   {"Quick/Slot 3.bst", damaged, Noon.addSecs(120)}})));
    const Loaded none = SaveState().load(path);
    QVERIFY2(none.error.startsWith(u"Cannot read file “%1”:\nNone of the archive's 2 save states can be opened. "
                                   "The archive's state “Slot 3”: "_s.arg(QDir::toNativeSeparators(path))
                                   + reason),
             qPrintable(none.error));
}

// Each refused with the file's name and the reason, on opening and on a
// save into a file swapped in after the load, whose bytes stay as they were.
void TestArchives::refusals_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("reason");

    const QByteArray bsz = sample(u"bsnes.bsz"_s);
    const QByteArray state = sample(u"bsnes-slot1.bst"_s);
    QTest::newRow("no bsnes state")
        << archiveOf({{"readme.txt", "hello", Noon}, {"Quick/notes.txt", "hi", Noon}})
        << u"The ZIP archive holds no save state of bsnes."_s;
    QTest::newRow("an empty archive")
        << QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0') << u"The ZIP archive holds no save state of bsnes."_s;
    QTest::newRow("its one state is not one")
        << archiveOf({{"Quick/Slot 2.bst", "not a state", Noon.addSecs(60)}})
        << u"The archive's state “Slot 2”: It is not a save state of ZSNES, Snes9x, RetroArch, Mednafen, Mesen 2 or bsnes."_s;
    QTest::newRow("the state saved last is cut off")
        << archiveOf({{"Quick/Slot 1.bst", state.first(5000), Noon}})
        << u"The archive's state “Slot 1”: The bsnes save state is cut off."_s;

    // The end of the central directory: its offset 16 bytes in.
    const qsizetype end = bsz.lastIndexOf("PK\x05\x06");
    QByteArray outside = bsz;
    Bytes::putLe32(&outside, end + 16, quint32(bsz.size() + 1000));
    // libzip 1.10 and later (Debian 13) tell a directory that is cut off or
    // points outside the file by a fault of their own, which the earlier
    // ones (Debian 12) call no archive or an inconsistent one: the sentence
    // names the directory either way.
    const QString directory = u"The ZIP archive is damaged: its directory "_s;
    QTest::newRow("central directory outside the file") << outside << directory;
    QTest::newRow("cut in its last entry") << bsz.first(bsz.size() / 2 + 1000) << directory;
    // Slot 2's sizes, in its local header and in the central directory, of 4 GiB.
    const qsizetype central = qsizetype(Bytes::readLe32(bsz, end + 16));
    QByteArray stored4GiB = bsz;
    const qsizetype second = bsz.indexOf("PK\x01\x02", central + 1);
    const qsizetype local = qsizetype(Bytes::readLe32(bsz, second + 42));
    for (const qsizetype at : {second + 20, second + 24, local + 18, local + 22})
        Bytes::putLe32(&stored4GiB, at, 0xfffffff0);
    QTest::newRow("a stored entry of 4 GiB") << stored4GiB << directory;
    // Deflated, a small entry may claim any size: refused by the size it
    // claims, before anything is held for it.
    QByteArray deflated4GiB = archiveOf({{"Quick/Slot 1.bst", QByteArray(70000, '\0'), Noon, true}});
    const qsizetype deflatedEnd = deflated4GiB.lastIndexOf("PK\x05\x06");
    const qsizetype deflatedCentral = qsizetype(Bytes::readLe32(deflated4GiB, deflatedEnd + 16));
    Bytes::putLe32(&deflated4GiB, 22, 0xfffffff0);
    Bytes::putLe32(&deflated4GiB, deflatedCentral + 24, 0xfffffff0);
    QTest::newRow("a deflated entry claiming 4 GiB")
        << deflated4GiB << u"The archive's state “Slot 1”: The file decompresses to more than 16 MiB"_s;
    QTest::newRow("a deflated entry of 17 MiB")
        << archiveOf({{"Quick/Slot 1.bst", QByteArray(17 * 1024 * 1024, '\0'), Noon, true}})
        << u"The archive's state “Slot 1”: The file decompresses to more than 16 MiB"_s;
    // A deflated entry that ends 100 bytes short of the size its headers give.
    ZipWriter::Entry shortEntry;
    shortEntry.name = "Quick/Slot 1.bst";
    shortEntry.data = state;
    shortEntry.deflated = true;
    QByteArray shorter = ZipWriter::zipOf({shortEntry});
    const qsizetype shorterCentral = shorter.indexOf("PK\x01\x02");
    for (const qsizetype at : {qsizetype(22), shorterCentral + 24})
        Bytes::putLe32(&shorter, at, quint32(state.size() + 100));
    QTest::newRow("a deflated entry shorter than it says")
        << shorter << u"The archive's state “Slot 1”: The ZIP archive is damaged: an entry holds less than its directory says."_s;
    // An entry whose directory record says it reaches into the state after it.
    ZipWriter::Entry notes;
    notes.name = "notes.txt";
    notes.data = "a few words";
    ZipWriter::Entry slot;
    slot.name = "Quick/Slot 1.bst";
    slot.data = state;
    QByteArray overlapping = ZipWriter::zipOf({notes, slot});
    Bytes::putLe32(&overlapping, overlapping.indexOf("PK\x01\x02") + 20, quint32(notes.data.size() + 40));
    QTest::newRow("an entry reaching into the state after it") << overlapping << directory;
    QByteArray crc = bsz;
    crc[central - 100] = char(crc[central - 100] ^ 0x40); // in Slot 2's bytes
    crc[200] = char(crc[200] ^ 0x40);                     // in Slot 1's
    QTest::newRow("a wrong checksum in each state")
        << crc << u"None of the archive's 2 save states can be opened. The archive's state “Slot 2”: "
                  "The ZIP archive is damaged: an entry's checksum does not match its bytes."_s;
}

void TestArchives::refusals()
{
    QFETCH(QByteArray, archive);
    QFETCH(QString, reason);

    const QString path = m_dir->filePath(u"game.bsz"_s);
    QVERIFY(write(path, archive));
    SaveState state;
    const Loaded loaded = state.load(path);
    QVERIFY(!loaded.ok());
    QVERIFY2(loaded.error.startsWith(u"Cannot read file “"_s + QDir::toNativeSeparators(path) + u"”:\n"_s + reason),
             qPrintable(loaded.error));
    QVERIFY(state.path().isEmpty());

    QVERIFY(write(path, sample(u"bsnes.bsz"_s)));
    QVERIFY(state.load(path).ok());
    QVERIFY(write(path, archive));
    const Stored stored = state.store(path, {8, 42, 4, 80});
    QVERIFY2(stored.error.startsWith(u"Cannot save file “"_s + QDir::toNativeSeparators(path) + u"”:\n"_s),
             qPrintable(stored.error));
    QCOMPARE(read(path), archive);
}

// The archive became a loose state since it was opened: the save writes
// nothing rather than change some other state.
void TestArchives::looseStateInPlaceOfArchive()
{
    const QString path = m_dir->filePath(u"game.bsz"_s);
    QVERIFY(write(path, sample(u"bsnes.bsz"_s)));
    SaveState state;
    QVERIFY(state.load(path).ok());
    const QByteArray loose = sample(u"bsnes-slot1.bst"_s);
    QVERIFY(write(path, loose));
    const Stored stored = state.store(path, {8, 42, 4, 80});
    QCOMPARE(stored.error, u"Cannot save file “%1”:\nIt is no longer an archive of save states."_s.arg(
                               QDir::toNativeSeparators(path)));
    QCOMPARE(read(path), loose);
}

void TestArchives::unsplicedDescriptors_data()
{
    QTest::addColumn<bool>("zip64");
    QTest::addColumn<int>("field"); // of the descriptor, after its signature: 0 the CRC-32, 1 and 2 the sizes
    QTest::newRow("a descriptor's compressed size other than the directory's") << false << 1;
    QTest::newRow("a descriptor's size other than the directory's") << false << 2;
    QTest::newRow("a ZIP64 entry's descriptor's compressed size") << true << 1;
}

// An entry whose data descriptor agrees with its directory in no form the
// editor knows opens where libzip does not read descriptors (before 1.10),
// but a save into it is refused with the reason, and the archive keeps
// every byte: where that descriptor ends cannot be told. A later libzip
// refuses it on opening.
void TestArchives::unsplicedDescriptors()
{
    QFETCH(bool, zip64);
    QFETCH(int, field);
    ZipWriter::Entry slot;
    slot.name = "Quick/Slot 1.bst";
    slot.data = sample(u"bsnes-slot1.bst"_s);
    slot.descriptor = true;
    slot.zip64 = zip64;
    QByteArray archive = ZipWriter::zipOf({slot});
    const qsizetype descriptor = archive.indexOf("PK\x07\x08");
    QVERIFY(descriptor > 0);
    const qsizetype at = descriptor + 4 + (field == 0 ? 0 : zip64 ? 4 + 8 * (field - 1) : 4 * field);
    archive[at] = char(archive[at] ^ 0x01);
    const QString path = m_dir->filePath(u"game.bsz"_s);
    QVERIFY(write(path, archive));
    SaveState state;
    const Loaded loaded = state.load(path);
    if (libzipChecksDescriptors()) {
        QVERIFY2(loaded.error.endsWith(DirectoryDisagrees), qPrintable(loaded.error));
        QCOMPARE(read(path), archive);
        return;
    }
    QVERIFY2(loaded.ok(), qPrintable(loaded.error));
    const Stored stored = state.store(path, {8, 42, 4, 80});
    QCOMPARE(stored.error, u"Cannot save file “%1”:\nThe ZIP archive is damaged: an entry's data descriptor does not "
                           "agree with its directory."_s.arg(QDir::toNativeSeparators(path)));
    QCOMPARE(read(path), archive);
}

QTEST_GUILESS_MAIN(TestArchives)
#include "tst_archives.moc"
