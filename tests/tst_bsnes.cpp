// bsnes's own save states: its RLE, and the .bst file around the serializer,
// on the state bsnes itself wrote (data/emulator-states/README.md) and on
// small faults made from it here.
#include "core/formats/bsnesrle.h"
#include "core/formats/bytes.h"
#include "core/formats/formats.h"
#include "emulatorstates.h"

#include <QTest>

#include <array>

using namespace Qt::StringLiterals;
using namespace Core;
using namespace EmulatorStates;
using BsnesRle::Fault;

Q_DECLARE_METATYPE(BsnesRle::Fault)

namespace {

// The counters that cartridge build left in bsnes's states, in address
// order (lives, coins, stars, dragon coins twice).
constexpr std::array<char, 5> BsnesCounters{4, 12, 30, 2, 2};
// Each address is in WRAM and pairs index for index with BsnesCounters; a counter's byte in the
// opened content sits at BstWram plus its address.
constexpr std::array<qint64, 5> CounterAddresses{0x0DBE, 0x0DBF, 0x0F48, 0x1420, 0x1422};
// The serializer's WRAM, 2692 bytes into it, after the file's 12-byte header.
constexpr qint64 BstWram = 12 + 2692;
// The length of the serializer once unpacked. rleAsBsnesWroteIt checks it, and refusals_data uses
// it to build a serializer of the right size from other bytes.
constexpr qsizetype SerializerSize = 284279;

// Eight little-endian bytes. The packed stream begins with one of these, giving its unpacked
// length, as rleRoundTrip checks.
QByteArray le64(quint64 value)
{
    QByteArray bytes;
    Bytes::appendLe64(&bytes, value);
    return bytes;
}

// Any fault ends the whole test run through qFatal, so this is only called on packed bytes
// expected to be sound.
QByteArray unpacked(const QByteArray &packed, int wordSize)
{
    QByteArray out;
    if (BsnesRle::unpack(packed, wordSize, MaximumContentSize, &out) != Fault::None)
        qFatal("the RLE does not unpack");
    return out;
}

// A .bst of the given parts, with the sizes its header gives.
QByteArray bst(const QByteArray &serializer, const QByteArray &preview)
{
    // The file's 12-byte header is these four fixed bytes, then the serializer's packed size at
    // offset 4 and the preview's at offset 8, as the tests read them back.
    QByteArray file = QByteArray::fromHex("0000225a");
    Bytes::appendLe32(&file, quint32(serializer.size()));
    Bytes::appendLe32(&file, quint32(preview.size()));
    return file + serializer + preview;
}

} // namespace

class TestBsnes : public QObject
{
    Q_OBJECT

private slots:
    void rleRoundTrip_data();
    void rleRoundTrip();
    void rleAsBsnesWroteIt();
    void rleRefusals_data();
    void rleRefusals();
    void sample();
    void changeAndPack();
    void refusals_data();
    void refusals();
};

// Runs at and around every length the packing treats alike: a repeat just
// short of a run of its own, the shortest run, the longest, one past it,
// and literals at the longest a run takes and one past.
void TestBsnes::rleRoundTrip_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("wordSize");
    QTest::addColumn<qsizetype>("packedSize");

    // The serializer packs with 1-byte words and the preview with 2-byte words, so both sizes are
    // run through the same cases.
    for (const int wordSize : {1, 2}) {
        // A run starts at four bytes whatever the word size: 4 one-byte words or 2 two-byte words.
        const int shortest = 4 / wordSize;
        const QByteArray word = QByteArray("\xa5\x5a").first(wordSize);
        QTest::addRow("%d-byte words, empty", wordSize) << QByteArray() << wordSize << qsizetype(8);
        // Too short for a run, these words go out as literals: 8 size bytes, 1 control byte, then
        // the words. With 1-byte words: 3 bytes pack to 8 + 1 + 3 = 12.
        QTest::addRow("%d-byte words, a repeat short of a run", wordSize)
            << word.repeated(shortest - 1) << wordSize << qsizetype(8 + 1 + (shortest - 1) * wordSize);
        QTest::addRow("%d-byte words, the shortest run", wordSize)
            << word.repeated(shortest) << wordSize << qsizetype(8 + 1 + wordSize);
        // One control byte and one word cover 127 + shortest words. With 1-byte words, 131 equal
        // bytes pack to just 10 bytes.
        QTest::addRow("%d-byte words, the longest run", wordSize)
            << word.repeated(127 + shortest) << wordSize << qsizetype(8 + 1 + wordSize);
        // One word more no longer fits one run and takes a second control byte and word: 132 bytes
        // pack to 8 + 2 * 2 = 12.
        QTest::addRow("%d-byte words, one past the longest run", wordSize)
            << word.repeated(128 + shortest) << wordSize << qsizetype(8 + 2 * (1 + wordSize));
        QByteArray literals;
        for (int i = 0; i < 129 * wordSize; ++i)
            literals.append(char(i * 7 + i / 5));
        QTest::addRow("%d-byte words, 128 literals", wordSize)
            << literals.first(128 * wordSize) << wordSize << qsizetype(8 + 1 + 128 * wordSize);
        // A literal block holds at most 128 words, so 129 words need a second control byte.
        QTest::addRow("%d-byte words, 129 literals", wordSize)
            << literals << wordSize << qsizetype(8 + 2 + 129 * wordSize);
        // Three blocks, each with its own control byte: 3 literals, one run of 40 words, 5
        // literals.
        QTest::addRow("%d-byte words, literals around a run", wordSize)
            << literals.first(3 * wordSize) + word.repeated(40) + literals.first(5 * wordSize) << wordSize
            << qsizetype(8 + 1 + 3 * wordSize + 1 + wordSize + 1 + 5 * wordSize);
    }
}

void TestBsnes::rleRoundTrip()
{
    QFETCH(QByteArray, data);
    QFETCH(int, wordSize);
    QFETCH(qsizetype, packedSize);

    const QByteArray packed = BsnesRle::pack(data, wordSize);
    QCOMPARE(packed.size(), packedSize);
    // The size prefix holds the unpacked length even for empty data.
    QCOMPARE(packed.first(8), le64(quint64(data.size())));
    QCOMPARE(unpacked(packed, wordSize), data);
}

// The packing is bsnes's own: the serializer it wrote, unpacked and packed
// again, is the very same bytes; so is the preview.
void TestBsnes::rleAsBsnesWroteIt()
{
    const QByteArray file = EmulatorStates::sample(u"bsnes-slot1.bst"_s);
    // The rest of the file after the serializer is the preview.
    const qsizetype serializerSize = qsizetype(Bytes::readLe32(file, 4));
    const QByteArray serializer = file.sliced(12, serializerSize);
    const QByteArray preview = file.sliced(12 + serializerSize);
    QCOMPARE(unpacked(serializer, 1).size(), SerializerSize);
    QCOMPARE(BsnesRle::pack(unpacked(serializer, 1), 1), serializer);
    // The preview unpacks to 256 by 240 two-byte words.
    QCOMPARE(unpacked(preview, 2).size(), 256 * 240 * 2);
    QCOMPARE(BsnesRle::pack(unpacked(preview, 2), 2), preview);
}

void TestBsnes::rleRefusals_data()
{
    QTest::addColumn<QByteArray>("packed");
    QTest::addColumn<int>("wordSize");
    QTest::addColumn<Fault>("fault");

    // Fewer than 8 bytes, so even the size cannot be read.
    QTest::newRow("size cut off") << QByteArray(7, '\0') << 1 << Fault::CutOff;
    QTest::newRow("no runs") << le64(4) << 1 << Fault::CutOff;
    // Control 0x03 asks for four literal bytes, but only three follow.
    QTest::newRow("literal cut off") << le64(4) + "\x03" + "abc" << 1 << Fault::CutOff;
    QTest::newRow("repeat without its word") << le64(4) + "\x80" << 1 << Fault::CutOff;
    QTest::newRow("half a 2-byte word") << le64(4) + "\x80" + "a" << 2 << Fault::CutOff;
    QTest::newRow("literal past the size") << le64(2) + "\x02" + "abc" << 1 << Fault::Overrun;
    // A repeat is at least four words, more than the three the size allows.
    QTest::newRow("repeat past the size") << le64(3) + "\x80" + "a" << 1 << Fault::Overrun;
    // Control 0x00 and 'a' fill the one-byte size exactly, so the second literal that follows is
    // refused.
    QTest::newRow("a run after the size is reached") << le64(1) + QByteArray::fromHex("00610062") << 1 << Fault::GoesOn;
    // Claims a terabyte: refused before anything is held.
    QTest::newRow("2^40 bytes") << le64(quint64(1) << 40) + "\xff" + "a" << 1 << Fault::TooLarge;
    // The limit itself is allowed; one byte more is refused from the size field alone.
    QTest::newRow("one past the limit") << le64(MaximumContentSize + 1) << 2 << Fault::TooLarge;
}

void TestBsnes::rleRefusals()
{
    QFETCH(QByteArray, packed);
    QFETCH(int, wordSize);
    QFETCH(Fault, fault);
    QByteArray out("left over");
    QCOMPARE(BsnesRle::unpack(packed, wordSize, MaximumContentSize, &out), fault);
}

void TestBsnes::sample()
{
    const Unpacked opened = unpack(EmulatorStates::sample(u"bsnes-slot1.bst"_s));
    QCOMPARE(opened.error, QString());
    // The .bst is not wrapped in a general compression. Its serializer's RLE is undone within the
    // content, which keeps the 12-byte header in front.
    QCOMPARE(opened.compressed.compression, Compression::None);
    const Located located = locateWram(opened.content);
    QCOMPARE(located.error, QString());
    QCOMPARE(QString::fromLatin1(located.emulator->name), u"bsnes"_s);
    QCOMPARE(located.name, u"bsnes 115.1"_s);
    QCOMPARE(located.wramOffset, BstWram);
    // The unpacked serializer begins with this tag, and content offset 16 holds its unpacked size.
    QCOMPARE(opened.content.mid(12, 4), QByteArray("BST1"));
    QCOMPARE(Bytes::readLe32(opened.content, 16), quint32(SerializerSize));
    for (std::size_t i = 0; i < CounterAddresses.size(); ++i)
        QCOMPARE(opened.content.at(BstWram + CounterAddresses[i]), BsnesCounters[i]);
}

// Packed again: unchanged, the very file; changed, it opens with the five
// bytes changed alone, and the preview is the same bytes.
void TestBsnes::changeAndPack()
{
    const QByteArray file = EmulatorStates::sample(u"bsnes-slot1.bst"_s);
    const Unpacked opened = unpack(file);
    QByteArray same;
    // An empty string means the pack succeeded. Unchanged content must give back the exact bytes
    // of the file.
    QCOMPARE(pack(opened.content, opened.compressed, &same), QString());
    QCOMPARE(same, file);

    QByteArray changed = opened.content;
    const std::array<char, 5> values{98, 99, 99, 4, 4};
    for (std::size_t i = 0; i < values.size(); ++i)
        changed[BstWram + CounterAddresses[i]] = values[i];
    QByteArray saved;
    QCOMPARE(pack(changed, opened.compressed, &saved), QString());
    const Unpacked reopened = unpack(saved);
    QCOMPARE(reopened.error, QString());
    QCOMPARE(reopened.content, changed);
    const qsizetype previewSize = qsizetype(Bytes::readLe32(file, 8));
    // The preview is carried over untouched, at the end of the saved file.
    QCOMPARE(saved.last(previewSize), file.last(previewSize));
    // The header's serializer size is rewritten to fit the newly packed serializer, which may
    // differ in length.
    QCOMPARE(qsizetype(Bytes::readLe32(saved, 4)), saved.size() - 12 - previewSize);
}

void TestBsnes::refusals_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");

    const QByteArray file = EmulatorStates::sample(u"bsnes-slot1.bst"_s);
    const qsizetype serializerSize = qsizetype(Bytes::readLe32(file, 4));
    const QByteArray serializer = file.sliced(12, serializerSize);
    const QByteArray preview = file.sliced(12 + serializerSize);
    const QString cutOff = u"The bsnes save state is cut off."_s;

    // The header's two sizes are missing.
    QTest::newRow("signature alone") << file.first(4) << cutOff;
    QTest::newRow("cut in the preview") << file.chopped(1) << cutOff;
    QTest::newRow("a byte after the preview")
        << file + '\0' << u"The bsnes save state goes on after the two parts its header gives."_s;
    QByteArray huge = file;
    // The claimed serializer is larger than the file, so this counts as a cut-off file, not as an
    // oversized one.
    Bytes::putLe32(&huge, 4, 0xffffffff);
    QTest::newRow("serializer of 4 GiB") << huge << cutOff;
    QTest::newRow("serializer cut in its runs")
        << bst(serializer.chopped(100), preview) << u"The bsnes save state is cut off. Its compressed machine state ends early."_s;
    QTest::newRow("serializer with a byte after its runs")
        << bst(serializer + '\0', preview)
        << u"The bsnes save state is damaged. Its compressed machine state goes on after its last run."_s;
    QByteArray overrun = serializer;
    // The size field is one short of what the runs produce, so the last run overruns it.
    overrun.replace(0, 8, le64(SerializerSize - 1));
    QTest::newRow("serializer's runs past its size")
        << bst(overrun, preview)
        << u"The bsnes save state is damaged. A run of its compressed machine state goes past the size it gives."_s;
    QTest::newRow("serializer claims 2^40 bytes")
        << bst(le64(quint64(1) << 40) + "\xff" + "a", preview)
        << u"The file decompresses to more than 16 MiB; a save state is far smaller."_s;
    QByteArray machine = unpacked(serializer, 1);
    // The version text sits 8 bytes into the unpacked serializer, which is content offset 20.
    machine.replace(8, 5, "115.2");
    QTest::newRow("serializer of another version")
        << bst(BsnesRle::pack(machine, 1), preview)
        << u"The bsnes save state comes from a version of bsnes the editor does not know. It was saved in the format's version 115.2; the editor knows 115.1 only."_s;
    // The right size, but with no serializer header in it.
    QTest::newRow("not a bsnes serializer")
        << bst(BsnesRle::pack(QByteArray(SerializerSize, 'x'), 1), preview)
        << u"The bsnes save state's header is damaged."_s;
}

void TestBsnes::refusals()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    const Unpacked opened = unpack(file);
    // Faults in the RLE or the .bst wrapper come from unpack. Version and header faults only show
    // once locateWram reads the content.
    const QString why = opened.ok() ? locateWram(opened.content).error : opened.error;
    QCOMPARE(why, error);
}

// No GUI application is needed, since only byte formats are tested.
QTEST_GUILESS_MAIN(TestBsnes)
#include "tst_bsnes.moc"
