// Loading and storing the states of every emulator the editor knows, through
// the core as the window uses it, on the states the emulators themselves
// wrote (data/emulator-states/README.md): what a save changes (the five
// counter bytes of the decompressed content, and nothing else), how the file
// stays packed, the question when another program changed the counters,
// and what is refused.
#include "core/formats/compression.h"
#include "emulatorstates.h"
#include "core/formats/formats.h"
#include "prompts.h"
#include "textfields.h"
#include "core/formats/wram.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Core;
using CounterTexts::Outcome;
using namespace EmulatorStates;

namespace {

using Texts = QList<QString>;

// What the test cartridge left in every state: lives (shown one above),
// coins, dragon coins, stars.
const Texts CartridgeTexts{u"3"_s, u"7"_s, u"1"_s, u"15"_s};

// Fields that show what no load has touched yet.
TextFields untouchedFields()
{
    TextFields fields;
    fields.type({u"unsaved"_s, u"edits"_s, u"stay"_s, u"put"_s});
    return fields;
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

// The file as another program would write it: its content packed anew with
// one byte of the work RAM changed.
QByteArray withWramByte(const QByteArray &file, qint64 address, char value)
{
    Unpacked unpacked = unpack(file);
    const Located located = locateWram(unpacked.content);
    unpacked.content[qsizetype(located.wramOffset + address)] = value;
    QByteArray packed;
    pack(unpacked.content, unpacked.compressed, &packed);
    return packed;
}

} // namespace

class TestFormatSaves : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void saveChangesFiveBytes_data();
    void saveChangesFiveBytes();
    void changedFileAsksFirst_data();
    void changedFileAsksFirst();
    void refusals_data();
    void refusals();
    void failedReplaceKeepsFile();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFormatSaves::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Open, change, save and open again, for every sample and container: the
// decompressed content differs from the old at the five counters' bytes
// alone, and the file is packed as it was.
void TestFormatSaves::saveChangesFiveBytes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("compression");
    QTest::addColumn<Texts>("cartridge");
    // How the window names its compression.
    QTest::addColumn<QString>("compressionName");

    const struct {
        const char *name;
        const char *format;
        Compression compression;
    } samples[]{
        {"zsnes.zst", "ZSNES", Compression::None},
        {"snes9x.000", "Snes9x", Compression::Gzip},
        {"retroarch-snes9x-plain.state", "RetroArch (Snes9x)", Compression::None},
        {"retroarch-snes9x-rzip.state", "RetroArch (Snes9x)", Compression::Rzip},
        {"retroarch-bsnes-accuracy-plain.state", "RetroArch (bsnes-mercury accuracy)", Compression::None},
        {"retroarch-bsnes-accuracy-rzip.state", "RetroArch (bsnes-mercury accuracy)", Compression::Rzip},
        {"retroarch-bsnes-balanced-plain.state", "RetroArch (bsnes-mercury balanced)", Compression::None},
        {"retroarch-bsnes-balanced-rzip.state", "RetroArch (bsnes-mercury balanced)", Compression::Rzip},
        {"retroarch-bsnes-performance-rzip.state", "RetroArch (bsnes-mercury performance)", Compression::Rzip},
        {"retroarch-bsnes115-plain.state", "RetroArch (bsnes 115.1)", Compression::None},
        {"retroarch-bsnes115-rzip.state", "RetroArch (bsnes 115.1)", Compression::Rzip},
        {"retroarch-bsnes115-accurate-plain.state", "RetroArch (bsnes 115.1)", Compression::None},
        {"retroarch-snes9x2002-plain.state", "RetroArch (snes9x2002)", Compression::None},
        {"retroarch-snes9x2002-rzip.state", "RetroArch (snes9x2002)", Compression::Rzip},
        {"retroarch-snes9x2005-plain.state", "RetroArch (snes9x2005)", Compression::None},
        {"retroarch-snes9x2005-rzip.state", "RetroArch (snes9x2005)", Compression::Rzip},
        {"retroarch-snes9x2005plus-plain.state", "RetroArch (snes9x2005 plus)", Compression::None},
        {"retroarch-snes9x2005plus-rzip.state", "RetroArch (snes9x2005 plus)", Compression::Rzip},
        {"retroarch-snes9x2005-arm32-plain.state", "RetroArch (snes9x2005)", Compression::None},
        {"retroarch-snes9x2005-arm32-rzip.state", "RetroArch (snes9x2005)", Compression::Rzip},
        {"retroarch-snes9x2005plus-arm32-plain.state", "RetroArch (snes9x2005 plus)", Compression::None},
        {"retroarch-snes9x2005plus-arm32-rzip.state", "RetroArch (snes9x2005 plus)", Compression::Rzip},
        {"retroarch-mesen-s-plain.state", "RetroArch (Mesen-S)", Compression::None},
        {"retroarch-mesen-s-rzip.state", "RetroArch (Mesen-S)", Compression::Rzip},
        {"retroarch-bsnes-hd-plain.state", "RetroArch (bsnes-hd beta 114.2)", Compression::None},
        {"retroarch-bsnes-hd-rzip.state", "RetroArch (bsnes-hd beta 114.2)", Compression::Rzip},
        {"mednafen-snes.mc0", "Mednafen (snes)", Compression::Gzip},
        {"mednafen-snes_faust.mc0", "Mednafen (snes_faust)", Compression::Gzip},
        {"mesen2.mss", "Mesen 2 (SNES)", Compression::None},
        {"bsnes-slot1.bst", "bsnes 115.1", Compression::None},
    };
    for (const auto &s : samples) {
        const QString name = QString::fromLatin1(s.name);
        const QByteArray file = sample(name);
        // A later cartridge build stored other counters in bsnes's states
        // and in those of RetroArch's cores for small machines and wide
        // screens; the 32-bit ARM states hold the first build's again.
        const bool laterBuild = !name.contains(u"-arm32-"_s)
            && (name.startsWith(u"bsnes"_s) || name.contains(u"snes9x200"_s) || name.contains(u"mesen-s"_s)
                || name.contains(u"bsnes-hd"_s));
        const Texts cartridge = laterBuild ? Texts{u"5"_s, u"12"_s, u"2"_s, u"30"_s} : CartridgeTexts;
        // Mesen 2 packs its own values, bsnes its machine state.
        const QString own = name.endsWith(u".mss"_s) ? u"zlib"_s : name.startsWith(u"bsnes"_s) ? u"RLE"_s : QString();
        const QString named = s.compression == Compression::Gzip ? u"gzip"_s
            : s.compression == Compression::Rzip                  ? u"RZIP"_s
                                                                  : own;
        QTest::addRow("%s", s.name) << name << file << QString::fromLatin1(s.format) << int(s.compression)
                                    << cartridge << named;
        // The emulators write these uncompressed too, when told to.
        if (s.compression == Compression::Gzip) {
            QTest::addRow("%s, uncompressed", s.name) << name << unpack(file).content << QString::fromLatin1(s.format)
                                                      << int(Compression::None) << cartridge << QString();
        }
    }
}

void TestFormatSaves::saveChangesFiveBytes()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, file);
    QFETCH(QString, format);
    QFETCH(int, compression);
    QFETCH(Texts, cartridge);
    QFETCH(QString, compressionName);

    const QString path = m_dir->filePath(name);
    QVERIFY(write(path, file));
    TextFields fields;
    const Outcome loaded = loadState(path, fields.document, fields);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error));
    QCOMPARE(fields.shown(), cartridge);
    QCOMPARE(fields.document.emulatorName(), format);
    QCOMPARE(fields.document.compression(), compressionName);

    fields.type({u"9"_s, u"42"_s, u"4"_s, u"80"_s});
    const Outcome stored = storeState(path, fields.document, fields);
    QVERIFY2(stored.ok(), qPrintable(stored.error));

    const QByteArray saved = read(path);
    const Unpacked before = unpack(file);
    const Unpacked after = unpack(saved);
    QVERIFY2(after.ok(), qPrintable(after.error));
    QCOMPARE(int(after.compressed.compression), compression);
    QCOMPARE(after.compressed.rzipChunkSize, before.compressed.rzipChunkSize);
    QCOMPARE(after.compressed.gzipHeader, before.compressed.gzipHeader);
    QCOMPARE(after.content.size(), before.content.size());

    const qint64 wram = locateWram(before.content).wramOffset;
    const std::map<qint64, char> expected{{wram + rowOf(Counter::Lives).wramAddress, 8},         {wram + rowOf(Counter::Coins).wramAddress, 42},
                                          {wram + rowOf(Counter::DragonCoins).wramAddress, 4},   {wram + rowOf(Counter::DragonCoins).copyAddress, 4},
                                          {wram + rowOf(Counter::Stars).wramAddress, 80}};
    std::map<qint64, char> changed;
    for (qsizetype i = 0; i < before.content.size(); ++i) {
        if (before.content.at(i) != after.content.at(i))
            changed[i] = after.content.at(i);
    }
    QCOMPARE(changed, expected);

    QCOMPARE(fields.shown(), (Texts{u"9"_s, u"42"_s, u"4"_s, u"80"_s}));
    TextFields again;
    QVERIFY(loadState(path, again.document, again).ok());
    QCOMPARE(again.shown(), (Texts{u"9"_s, u"42"_s, u"4"_s, u"80"_s}));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

// Another program saved the state, compressed, while it was open here: a
// save writes nothing and asks; written over, the window's numbers go in.
void TestFormatSaves::changedFileAsksFirst_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("gzip") << u"snes9x.000"_s;
    QTest::newRow("RZIP") << u"retroarch-bsnes-accuracy-rzip.state"_s;
    QTest::newRow("gzip, Mednafen") << u"mednafen-snes.mc0"_s;
    QTest::newRow("Mesen 2") << u"mesen2.mss"_s;
    QTest::newRow("bsnes") << u"bsnes-slot1.bst"_s;
}

void TestFormatSaves::changedFileAsksFirst()
{
    QFETCH(QString, name);
    const QString path = m_dir->filePath(name);
    QVERIFY(write(path, sample(name)));
    TextFields fields;
    QVERIFY(loadState(path, fields.document, fields).ok());

    const QByteArray theirs = withWramByte(sample(name), rowOf(Counter::Coins).wramAddress, 55);
    QVERIFY(write(path, theirs));
    fields.type({u"9"_s, u"42"_s, u"4"_s, u"80"_s});
    Outcome outcome = storeState(path, fields.document, fields);
    QVERIFY(outcome.changedInFile);
    QCOMPARE((*outcome.changedInFile)[std::size_t(Counter::Coins)], quint8(55));
    const QString question = Prompts::changedQuestion(path, fields.document.lastRead(), *outcome.changedInFile,
                                                      fields.texts);
    QVERIFY2(question.contains(u"Coins: 55 in the file, 42 in the window"_s), qPrintable(question));
    QVERIFY2(!question.contains(u"Lives:"_s), qPrintable(question));
    QCOMPARE(read(path), theirs);

    fields.document.setLastRead(*outcome.changedInFile);
    outcome = storeState(path, fields.document, fields);
    QVERIFY2(outcome.ok(), qPrintable(outcome.error));
    TextFields again;
    QVERIFY(loadState(path, again.document, again).ok());
    QCOMPARE(again.shown(), (Texts{u"9"_s, u"42"_s, u"4"_s, u"80"_s}));
}

// Damaged and unknown states are refused with the file's name and the
// reason; the fields stay as they were, and a save into such a file
// (swapped in after the load) writes nothing.
void TestFormatSaves::refusals_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");

    const QByteArray gzip = sample(u"snes9x.000"_s);
    QTest::newRow("gzip cut off") << gzip.first(gzip.size() / 2) << u"The gzip data is cut off before its end."_s;
    QByteArray wrongCrc = gzip;
    wrongCrc[wrongCrc.size() - 6] = char(wrongCrc.at(wrongCrc.size() - 6) ^ 0x5a);
    QTest::newRow("gzip with a wrong CRC") << wrongCrc << u"gzip"_s;
    const QByteArray rzip = sample(u"retroarch-snes9x-rzip.state"_s);
    QTest::newRow("RZIP cut off") << rzip.first(rzip.size() - 100) << u"RZIP"_s;

    // 17 MiB of zeros, gzip'd by zlib itself: small on disk, too large once
    // decompressed.
    QTest::newRow("decompresses past 16 MiB") << gzipWithZlib(QByteArray(17 * 1024 * 1024, '\0'), Z_BEST_COMPRESSION) << u"16 MiB"_s;

    QByteArray unknownCore = sample(u"retroarch-bsnes-accuracy-plain.state"_s);
    unknownCore.replace(16, 4, "XYZ1");
    QTest::newRow("RetroArch state of an unknown core") << unknownCore << u"core"_s;
    QByteArray pastEnd = sample(u"retroarch-bsnes-accuracy-plain.state"_s);
    pastEnd[12] = char(0x7f); // the MEM block's length, far past the end
    QTest::newRow("block length past the end") << pastEnd << u"RetroArch"_s;
    QByteArray bsnes115 = sample(u"retroarch-bsnes115-plain.state"_s);
    bsnes115.replace(16 + 8, 5, "115.2");
    QTest::newRow("bsnes state of another version") << bsnes115 << u"the editor knows 115.1 and 114.2 only"_s;
    const QByteArray mesen = sample(u"mesen2.mss"_s);
    QTest::newRow("Mesen 2 cut off") << mesen.first(mesen.size() - 100) << u"The Mesen 2 save state is cut off."_s;
    // Its console, 1, in the header the container keeps as it is.
    QByteArray otherConsole = mesen;
    otherConsole[11] = '\x01';
    QTest::newRow("Mesen 2 state of another console") << otherConsole << u"another console"_s;
    QTest::newRow("plain text") << QByteArray(9000, 'a')
                                << u"It is not a save state of ZSNES, Snes9x, RetroArch, Mednafen, Mesen 2 or bsnes."_s;
}

void TestFormatSaves::refusals()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);

    const QString path = m_dir->filePath(u"slot.state"_s);
    QVERIFY(write(path, file));
    TextFields fields = untouchedFields();
    const Texts untouched = fields.shown();
    const Outcome loaded = loadState(path, fields.document, fields);
    QVERIFY(!loaded.ok());
    QVERIFY2(loaded.error.startsWith(u"Cannot read file “"_s + QDir::toNativeSeparators(path) + u"”:\n"_s),
             qPrintable(loaded.error));
    QVERIFY2(loaded.error.contains(reason), qPrintable(loaded.error));
    QCOMPARE(fields.shown(), untouched);
    QVERIFY(fields.document.path().isEmpty());

    // Swapped in for a state that loaded.
    QVERIFY(write(path, sample(u"snes9x.000"_s)));
    QVERIFY(loadState(path, fields.document, fields).ok());
    QVERIFY(write(path, file));
    fields.type({u"9"_s, u"42"_s, u"4"_s, u"80"_s});
    const Outcome stored = storeState(path, fields.document, fields);
    QVERIFY2(stored.error.startsWith(u"Cannot save file “"_s + QDir::toNativeSeparators(path) + u"”:\n"_s),
             qPrintable(stored.error));
    QCOMPARE(read(path), file);
}

// A replacement that fails says which step failed; the file is as it was,
// the fields keep what was typed, and the next save needs no question.
void TestFormatSaves::failedReplaceKeepsFile()
{
    class FailingWrite final : public FileSystem
    {
    protected:
        QString runStep(Step step, const std::function<QString()> &work) const override
        {
            return step == Step::Write ? u"No space left on device."_s : work();
        }
    } failing;

    const QString path = m_dir->filePath(u"snes9x.000"_s);
    const QByteArray file = sample(u"snes9x.000"_s);
    QVERIFY(write(path, file));
    TextFields fields;
    QVERIFY(loadState(path, fields.document, fields).ok());
    fields.type({u"9"_s, u"42"_s, u"4"_s, u"80"_s});

    fields.document.setFiles(failing);
    const Outcome outcome = storeState(path, fields.document, fields);
    QCOMPARE(outcome.error, u"Cannot save file “%1”:\nWriting the new file failed: No space left on device."_s.arg(
                                QDir::toNativeSeparators(path)));
    QCOMPARE(read(path), file);
    QCOMPARE(fields.shown(), (Texts{u"9"_s, u"42"_s, u"4"_s, u"80"_s}));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"snes9x.000"_s});

    fields.document.setFiles(FileSystem::system());
    const Outcome again = storeState(path, fields.document, fields);
    QVERIFY2(again.ok(), qPrintable(again.error));
}

QTEST_GUILESS_MAIN(TestFormatSaves)
#include "tst_formatsaves.moc"
