// The compression layer (gzip, RZIP, plain) and the save-state formats, on the
// states the emulators themselves wrote (data/emulator-states/README.md) and
// on small faults made from them here.
#include "core/formats/compression.h"
#include "emulatorstates.h"
#include "core/formats/formats.h"
#include "core/formats/wram.h"
#include "core/counters.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <vector>

using namespace Qt::StringLiterals;
using namespace Core;
using namespace EmulatorStates;

namespace {

// Every counter byte's address, copies included, in the order of the addresses.
constexpr std::array<qint64, CounterByteCount> CounterAddresses = [] {
    // Built in a constexpr lambda so that the whole array is a compile-time constant, which needs
    // std::sort to work in constant evaluation, as it does from C++20 on.
    std::array<qint64, CounterByteCount> addresses{};
    for (std::size_t i = 0; i < CounterBytes.size(); ++i)
        addresses[i] = CounterBytes[i].wramAddress;
    // The sort matters in two places. changeAndPack scans the content forward, collects the
    // positions that changed and compares that list with these addresses in order. samples reads
    // the value at the same index as each address, so its value arrays are in address order too.
    std::sort(addresses.begin(), addresses.end());
    return addresses;
}();

// What the test cartridge left at the five counters, in address order.
constexpr std::array<char, 5> CartridgeCounters{2, 7, 15, 1, 1};
// The first bytes of the cartridge's WRAM pattern: the same in every state.
const QByteArray WramStart = QByteArray::fromHex("b72952b6145629ff");
// The same of the test cartridge tests/emulators/tst_emulators.sh builds.
const QByteArray OwnCartridgeWramStart = QByteArray::fromHex("70389c4e271389c4");

// Unpacks a sample and returns its content, the bytes the format readers see. A sample that fails
// to unpack stops the whole run through qFatal instead of failing one row, because every row built
// from it would test nothing.
QByteArray contentOf(const QString &name)
{
    const Unpacked unpacked = unpack(sample(name));
    if (!unpacked.ok())
        qFatal("sample %s: %s", qPrintable(name), qPrintable(unpacked.error));
    return unpacked.content;
}

// Writes value as four little-endian bytes starting at at, over what is there. The array must
// already hold at + 4 bytes. The refusal rows use it to corrupt header fields of real samples; for
// example, putLe32(b, 8, 0) zeroes an RZIP chunk size.
void putLe32(QByteArray &bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i));
}

// Reads the four bytes at at as a little-endian number, from the highest byte down. Bytes 10 00 02
// 00 give 0 at i = 3, then 2, then 0x200, then 0x20010.
quint32 le32(const QByteArray &bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// zlib's own gzip reader, beside the layer's: what any gzip tool would read.
QByteArray gunzipWithZlib(const QByteArray &file)
{
    // Zero-initialised, so zalloc, zfree and opaque are null and zlib uses its default allocator.
    z_stream stream {};
    // A window-bits value of 16 + MAX_WBITS makes zlib expect a gzip wrapper and check its CRC-32
    // and size trailer. That check is independent of the compression layer's own gzip parser.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return {};
    // The output room is capped at MaximumContentSize, the same bound the layer keeps. Content
    // larger than that cannot reach the stream's end in this one call.
    QByteArray out(MaximumContentSize, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(file.constData()));
    stream.avail_in = uInt(file.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    // One inflate call with Z_FINISH: both input and output are given whole, so any status but
    // Z_STREAM_END means the data is damaged, cut off or too large.
    const int status = inflate(&stream, Z_FINISH);
    // avail_out is the unused room left at the end of the buffer, so subtracting it trims out to
    // the bytes zlib actually wrote.
    out.resize(out.size() - qsizetype(stream.avail_out));
    inflateEnd(&stream);
    // A failed read, or bytes left over after the gzip member, returns the fixed bytes "not gzip"
    // instead of partial output. The failure then shows up as a mismatch in the caller's
    // comparison.
    return status == Z_STREAM_END && stream.avail_in == 0 ? out : QByteArray("not gzip");
}

// Packs content as gzip through the layer under test, with the header passed in Compressed. The
// saved file carries that header, and changeAndPack checks it survives a round trip. A pack error
// stops the run, since the rows built from the result would be invalid.
QByteArray gzip(const QByteArray &content, const QByteArray &header = QByteArray::fromHex("1f8b0800000000000003"))
{
    QByteArray file;
    const QString error = pack(content, Compressed{Compression::Gzip, 0, header}, &file);
    if (!error.isEmpty())
        qFatal("gzip: %s", qPrintable(error));
    return file;
}

// Mesen 2's header in the sample: the game's name ends here, and the flag
// and the values' two sizes follow.
constexpr qsizetype MesenHeaderSize = 345;

// Packs content as RZIP through the layer with the given chunk size. The default 131072 is the
// size the RetroArch samples use, as samples checks. Smaller sizes spread the content over many
// chunks.
QByteArray rzip(const QByteArray &content, quint32 chunkSize = 131072)
{
    QByteArray file;
    const QString error = pack(content, Compressed{Compression::Rzip, chunkSize, {}}, &file);
    if (!error.isEmpty())
        qFatal("rzip: %s", qPrintable(error));
    return file;
}

// Tells changeAndPack how to rewrap a sample's content before the round trip. AsFound keeps the
// sample's own bytes, Plain drops any container, and the rest repack the content, so each format
// is tried in each container.
enum class Packing {
    AsFound,
    Plain,
    Gzip,
    GzipNamed,
    Rzip,
    RzipSmallChunks
};

} // namespace

// Qt Test runs each private slot as a test. A slot named X_data fills a table of rows, and X then
// runs once per row, reading the columns through QFETCH.
class TestFormats : public QObject
{
    Q_OBJECT

private slots:
    void samples_data();
    void samples();
    void changeAndPack_data();
    void changeAndPack();
    void containerRefusals_data();
    void containerRefusals();
    void formatRefusals_data();
    void formatRefusals();
    void sizeBound_data();
    void sizeBound();
    void packRefusals_data();
    void packRefusals();
};

// One row per sample file. Each row gives the container unpack must report, the content size, the
// emulator and name locateWram must give, and the work RAM's offset. Each is compared exactly, so
// a reader change that moves an offset by one byte fails here.
void TestFormats::samples_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Compression>("compression");
    QTest::addColumn<qsizetype>("contentSize");
    QTest::addColumn<QString>("emulator");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("wramOffset");

    // Sizes and positions as the README measured them.
    QTest::newRow("zsnes") << u"zsnes.zst"_s << Compression::None << qsizetype(276315) << u"ZSNES"_s << u"ZSNES"_s
                           << qint64(3091);
    QTest::newRow("snes9x gzip") << u"snes9x.000"_s << Compression::Gzip << qsizetype(1557631) << u"Snes9x"_s
                                 << u"Snes9x"_s << qint64(68503);
    QTest::newRow("retroarch bsnes accuracy plain")
        << u"retroarch-bsnes-accuracy-plain.state"_s << Compression::None << qsizetype(291760)
        << u"RetroArch"_s << u"RetroArch (bsnes-mercury accuracy)"_s << qint64(12979);
    QTest::newRow("retroarch bsnes accuracy rzip")
        << u"retroarch-bsnes-accuracy-rzip.state"_s << Compression::Rzip << qsizetype(291760)
        << u"RetroArch"_s << u"RetroArch (bsnes-mercury accuracy)"_s << qint64(12979);
    QTest::newRow("retroarch bsnes balanced plain")
        << u"retroarch-bsnes-balanced-plain.state"_s << Compression::None << qsizetype(377920)
        << u"RetroArch"_s << u"RetroArch (bsnes-mercury balanced)"_s << qint64(12979);
    QTest::newRow("retroarch bsnes balanced rzip")
        << u"retroarch-bsnes-balanced-rzip.state"_s << Compression::Rzip << qsizetype(377920)
        << u"RetroArch"_s << u"RetroArch (bsnes-mercury balanced)"_s << qint64(12979);
    QTest::newRow("retroarch snes9x plain")
        << u"retroarch-snes9x-plain.state"_s << Compression::None << qsizetype(823432) << u"RetroArch"_s
        << u"RetroArch (Snes9x)"_s << qint64(68519);
    QTest::newRow("retroarch snes9x rzip")
        << u"retroarch-snes9x-rzip.state"_s << Compression::Rzip << qsizetype(823432) << u"RetroArch"_s
        << u"RetroArch (Snes9x)"_s << qint64(68519);
    QTest::newRow("retroarch bsnes 115 plain")
        << u"retroarch-bsnes115-plain.state"_s << Compression::None << qsizetype(284304)
        << u"RetroArch"_s << u"RetroArch (bsnes 115.1)"_s << qint64(2708);
    QTest::newRow("retroarch bsnes 115 rzip")
        << u"retroarch-bsnes115-rzip.state"_s << Compression::Rzip << qsizetype(284304)
        << u"RetroArch"_s << u"RetroArch (bsnes 115.1)"_s << qint64(2708);
    // The cores for small machines and wide screens.
    for (const char *compression : {"plain", "rzip"}) {
        // Each small-machine core comes as a plain file and an RZIP file with the same content, so
        // every row is added twice, and only the container expected differs.
        const Compression kind = qstrcmp(compression, "rzip") == 0 ? Compression::Rzip : Compression::None;
        // addRow formats the row name printf-style. The file name is built with QString::arg from
        // the same loop variable, giving, for example, retroarch-snes9x2002-rzip.state.
        QTest::addRow("retroarch snes9x2002 %s", compression)
            << u"retroarch-snes9x2002-%1.state"_s.arg(QLatin1String(compression)) << kind << qsizetype(431840)
            << u"RetroArch"_s << u"RetroArch (snes9x2002)"_s << qint64(68724);
        // Block MEM, the header and the ROM's name, the first block, then
        // 22 bytes into the memory manager's.
        QTest::addRow("retroarch mesen-s %s", compression)
            << u"retroarch-mesen-s-%1.state"_s.arg(QLatin1String(compression)) << kind << qsizetype(538648)
            << u"RetroArch"_s << u"RetroArch (Mesen-S)"_s << qint64(16 + 69 + 4 + 36 + 4 + 22);
        // bsnes's serializer at bsnes-hd beta's version: the WRAM where 115.1 keeps it.
        QTest::addRow("retroarch bsnes-hd %s", compression)
            << u"retroarch-bsnes-hd-%1.state"_s.arg(QLatin1String(compression)) << kind << qsizetype(349840)
            << u"RetroArch"_s << u"RetroArch (bsnes-hd beta 114.2)"_s << qint64(2708);
        // The core's structs as they lie in memory on x86-64: 3148 bytes,
        // then the VRAM, then the WRAM.
        QTest::addRow("retroarch snes9x2005 %s", compression)
            << u"retroarch-snes9x2005-%1.state"_s.arg(QLatin1String(compression)) << kind << qsizetype(562216)
            << u"RetroArch"_s << u"RetroArch (snes9x2005)"_s << qint64(16 + 3148 + 65536);
        // Same offset as the row above: 16 + 3148 + 65536 = 68700. The plus core differs in
        // content size only, 564568 against 562216.
        QTest::addRow("retroarch snes9x2005 plus %s", compression)
            << u"retroarch-snes9x2005plus-%1.state"_s.arg(QLatin1String(compression)) << kind << qsizetype(564568)
            << u"RetroArch"_s << u"RetroArch (snes9x2005 plus)"_s << qint64(16 + 3148 + 65536);
        // The same cores built for 32-bit ARM: 3088 bytes of structs, the
        // state padded to eight bytes in its MEM block.
        QTest::addRow("retroarch snes9x2005 32-bit ARM %s", compression)
            << u"retroarch-snes9x2005-arm32-%1.state"_s.arg(QLatin1String(compression)) << kind
            << qsizetype(16 + 529136 + 8) << u"RetroArch"_s << u"RetroArch (snes9x2005)"_s << qint64(16 + 3088 + 65536);
        // The 32-bit ARM offset, 16 + 3088 + 65536 = 68640, is 60 bytes lower than the 64-bit one.
        // The content size counts the 16 bytes before the core's state, the padded state and the 8
        // bytes after it.
        QTest::addRow("retroarch snes9x2005 plus 32-bit ARM %s", compression)
            << u"retroarch-snes9x2005plus-arm32-%1.state"_s.arg(QLatin1String(compression)) << kind
            << qsizetype(16 + 531672 + 8) << u"RetroArch"_s << u"RetroArch (snes9x2005 plus)"_s
            << qint64(16 + 3088 + 65536);
    }
    // The header kept, then the values decompressed: 318101 bytes, the
    // work RAM 580 bytes into them. The format compresses its own values.
    QTest::newRow("mesen 2") << u"mesen2.mss"_s << Compression::None << qsizetype(MesenHeaderSize + 318101)
                             << u"Mesen 2"_s << u"Mesen 2 (SNES)"_s << qint64(MesenHeaderSize + 580);
    // Mednafen's files are gzip on disk. Its two modules put the work RAM 527 bytes apart: 172808
    // against 172281.
    QTest::newRow("mednafen snes gzip") << u"mednafen-snes.mc0"_s << Compression::Gzip << qsizetype(474469)
                                        << u"Mednafen"_s << u"Mednafen (snes)"_s << qint64(172808);
    QTest::newRow("mednafen snes_faust gzip")
        << u"mednafen-snes_faust.mc0"_s << Compression::Gzip << qsizetype(443708) << u"Mednafen"_s
        << u"Mednafen (snes_faust)"_s << qint64(172281);
}

// Checks one sample end to end. unpack gives the container and the content size. locateWram then
// gives the emulator, the display name and the WRAM offset. Last come the cartridge's own bytes at
// that offset.
void TestFormats::samples()
{
    QFETCH(QString, file);
    QFETCH(Compression, compression);
    QFETCH(qsizetype, contentSize);
    QFETCH(QString, emulator);
    QFETCH(QString, name);
    QFETCH(qint64, wramOffset);

    const Unpacked unpacked = unpack(sample(file));
    QCOMPARE(unpacked.error, QString());
    QCOMPARE(unpacked.compressed.compression, compression);
    QCOMPARE(unpacked.content.size(), contentSize);
    // Every RZIP sample here was written with 131072-byte chunks. The chunk size is kept in
    // Compressed, and changeAndPack checks that a save writes it again.
    if (compression == Compression::Rzip)
        QCOMPARE(unpacked.compressed.rzipChunkSize, 131072u);

    // locateWram is given the unpacked content, so the offset counts from the first content byte.
    // For Mesen 2 that content includes its 345-byte header.
    const Located located = locateWram(unpacked.content);
    QCOMPARE(located.error, QString());
    QVERIFY(located.emulator);
    QCOMPARE(QString::fromLatin1(located.emulator->name), emulator);
    QCOMPARE(located.name, name);
    QCOMPARE(located.wramOffset, wramOffset);
    // The states made by tests/emulators/tst_emulators.sh hold its
    // cartridge's WRAM pattern; a later cartridge build stored other
    // counters in the states of RetroArch's cores for small machines and
    // wide screens.
    const bool ownCartridge = file.contains(u"-arm32-"_s);
    // An offset wrong by even one byte reads other bytes than the pattern's first eight. Files
    // named with -arm32- carry the pattern of the cartridge tst_emulators.sh builds instead.
    QCOMPARE(unpacked.content.mid(wramOffset, WramStart.size()), ownCartridge ? OwnCartridgeWramStart : WramStart);
    constexpr std::array<char, 5> LaterCounters{4, 12, 30, 2, 2};
    // later covers the small-machine and wide-screen cores, but not their -arm32- files.
    // retroarch-snes9x2002-plain.state contains snes9x200 and takes LaterCounters;
    // retroarch-snes9x-plain.state does not, and takes CartridgeCounters.
    const bool later = !ownCartridge
        && (file.contains(u"snes9x200"_s) || file.contains(u"mesen-s"_s) || file.contains(u"bsnes-hd"_s));
    // Each sorted counter address is read relative to the WRAM offset and compared with the
    // expected value at the same index.
    for (std::size_t i = 0; i < CounterAddresses.size(); ++i)
        QCOMPARE(unpacked.content.at(wramOffset + CounterAddresses[i]), later ? LaterCounters[i] : CartridgeCounters[i]);
}

// Crosses 18 samples with six packings, 108 rows, and adds one row for Mesen 2 as found, 109 rows
// in all.
void TestFormats::changeAndPack_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Packing>("packing");

    // The array's size is written out. More than 18 initialisers would not compile, and fewer
    // would leave null pointers in the last slots.
    const std::array<const char *, 18> files {
        "zsnes.zst",
        "snes9x.000",
        "retroarch-bsnes-accuracy-plain.state",
        "retroarch-bsnes-accuracy-rzip.state",
        "retroarch-bsnes-balanced-plain.state",
        "retroarch-bsnes-balanced-rzip.state",
        "retroarch-snes9x-plain.state",
        "retroarch-snes9x-rzip.state",
        "retroarch-bsnes115-plain.state",
        "retroarch-bsnes115-rzip.state",
        "retroarch-bsnes115-accurate-plain.state",
        "retroarch-snes9x2002-plain.state",
        "retroarch-mesen-s-plain.state",
        "retroarch-bsnes-hd-plain.state",
        "retroarch-snes9x2005-plain.state",
        "retroarch-snes9x2005plus-plain.state",
        "mednafen-snes.mc0",
        "mednafen-snes_faust.mc0",
    };
    // Each state in the container it came in, then in every container:
    // any of them may hold any format.
    const std::array<std::pair<const char *, Packing>, 6> packings{{
        {"as found", Packing::AsFound},
        {"plain", Packing::Plain},
        {"gzip", Packing::Gzip},
        {"gzip with a name", Packing::GzipNamed},
        {"rzip", Packing::Rzip},
        {"rzip 1000-byte chunks", Packing::RzipSmallChunks},
    }};
    // Rows are named "file, packing", for example "snes9x.000, rzip 1000-byte chunks". The
    // structured binding takes the label and the enum value from each pair.
    for (const char *file : files) {
        for (const auto &[packingName, packing] : packings)
            QTest::addRow("%s, %s", file, packingName) << QString::fromLatin1(file) << packing;
    }
    // Mesen 2's content begins as its file does, so it is read as the
    // file it came in only.
    QTest::addRow("mesen2.mss, as found") << u"mesen2.mss"_s << Packing::AsFound;
}

// Open, change the five counters, pack, reopen: the content differs from the
// original at exactly the five bytes, and the container is the same again.
void TestFormats::changeAndPack()
{
    QFETCH(QString, file);
    QFETCH(Packing, packing);

    // The sample is unpacked once to get the reference content. Every packing below must give back
    // exactly this content.
    const QByteArray original = sample(file);
    Unpacked opened = unpack(original);
    QCOMPARE(opened.error, QString());
    const QByteArray content = opened.content;
    QByteArray wrapped = original;
    switch (packing) {
    case Packing::AsFound:
        break;
    case Packing::Plain:
        // The raw content goes to unpack with no container, so this row checks that each format is
        // recognised bare.
        wrapped = content;
        break;
    case Packing::Gzip:
        wrapped = gzip(content);
        break;
    case Packing::GzipNamed:
        // This header's flags byte differs from the default's, and a NUL-terminated name,
        // slot.000, follows it. The row checks that a gzip header with a name survives being read
        // and written again.
        wrapped = gzip(content, QByteArray::fromHex("1f8b080800000000000003") + "slot.000" + '\0');
        break;
    case Packing::Rzip:
        wrapped = rzip(content);
        break;
    case Packing::RzipSmallChunks:
        // 1000-byte chunks split the 291760-byte bsnes-mercury content into 292 chunks, the last
        // holding 760 bytes. That crosses many chunk boundaries, where 131072-byte chunks give
        // only three.
        wrapped = rzip(content, 1000);
        break;
    }
    // Reading the rewrapped file must give the sample's content. The container it reports is what
    // every later pack in this test uses.
    opened = unpack(wrapped);
    QCOMPARE(opened.error, QString());
    QCOMPARE(opened.content, content);
    const Compressed compressed = opened.compressed;

    // Packing what was read gives back a file of the same content; a plain
    // one is the very same file.
    // A format that compresses its own values (Mesen 2's) keeps its header
    // byte for byte, up to the values' flag.
    QByteArray same;
    // Packs the unchanged content with the container just read. When the layer compresses, the
    // bytes need not equal the input, so only the plain case and Mesen 2's header are compared
    // byte for byte. The content itself is checked by unpacking again.
    QCOMPARE(pack(opened.content, compressed, &same), QString());
    // A variant with its own pack step recompresses its values on packing, as Mesen 2's does. So
    // the comparison stops at MesenHeaderSize, where the values' flag begins.
    if (const Recognised recognised = recognise(content); recognised && recognised.variant->pack)
        QCOMPARE(same.first(MesenHeaderSize), wrapped.first(MesenHeaderSize));
    else if (compressed.compression == Compression::None)
        QCOMPARE(same, wrapped);
    QCOMPARE(unpack(same).content, content);

    // The WRAM is located in the content before the round trip, so the expected positions are
    // fixed before packing can change anything.
    const Located located = locateWram(content);
    QCOMPARE(located.error, QString());
    QByteArray changed = content;
    // Chosen to differ from both sets the samples hold, 2, 7, 15, 1, 1 and 4, 12, 30, 2, 2. Each
    // of the five bytes really changes and so shows up in the comparison below.
    const std::array<char, 5> values{98, 99, 99, 4, 4};
    for (std::size_t i = 0; i < values.size(); ++i)
        changed[located.wramOffset + CounterAddresses[i]] = values[i];

    QByteArray saved;
    // The changed content is saved with the container read from the file, as a save over that file
    // would be.
    QCOMPARE(pack(changed, compressed, &saved), QString());
    const Unpacked reopened = unpack(saved);
    QCOMPARE(reopened.error, QString());
    // The saved file must come back in the same container, with the same chunk size and the same
    // gzip header, a name included if the file had one.
    QCOMPARE(reopened.compressed.compression, compressed.compression);
    QCOMPARE(reopened.compressed.rzipChunkSize, compressed.rzipChunkSize);
    QCOMPARE(reopened.compressed.gzipHeader, compressed.gzipHeader);
    // A gzip file the layer writes is also read with zlib's own decoder. A fault shared by the
    // layer's reader and writer would otherwise pass unnoticed.
    if (compressed.compression == Compression::Gzip)
        QCOMPARE(gunzipWithZlib(saved), changed);

    // Scans the whole reopened content against the original. Any byte changed outside the
    // counters, by the packer or by a misplaced write, adds a position that is not expected.
    QCOMPARE(reopened.content.size(), content.size());
    QList<qint64> differing;
    for (qsizetype i = 0; i < content.size(); ++i) {
        if (reopened.content[i] != content[i])
            differing.append(i);
    }
    // The expected positions come out in ascending order because CounterAddresses is sorted. That
    // is the order in which the scan collects them.
    QList<qint64> expected;
    for (const qint64 address : CounterAddresses)
        expected.append(located.wramOffset + address);
    QCOMPARE(differing, expected);

    // After the edit the state must still be the same variant, with the WRAM at the same offset,
    // so changing the counters does not change how the state is read.
    const Located relocated = locateWram(reopened.content);
    QCOMPARE(relocated.error, QString());
    QCOMPARE(relocated.variant, located.variant);
    QCOMPARE(relocated.wramOffset, located.wramOffset);
}

// Files that unpack must refuse, each made by cutting or flipping bytes of a real sample. The
// expected message is compared word for word.
void TestFormats::containerRefusals_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");

    // gz is a gzip file, and rz is an RZIP file with 131072-byte chunks, as samples checks.
    const QByteArray gz = sample(u"snes9x.000"_s);
    const QByteArray rz = sample(u"retroarch-snes9x-rzip.state"_s);
    const QString gzipCutOff = u"The gzip data is cut off before its end."_s;
    const QString rzipCutOff = u"The RZIP data is cut off before its end."_s;

    QTest::newRow("gzip cut in its deflate data") << gz.first(gz.size() / 2) << gzipCutOff;
    // Three bytes off the end leave the eight-byte gzip trailer incomplete.
    QTest::newRow("gzip cut in its trailer") << gz.chopped(3) << gzipCutOff;
    // Exactly ten bytes, a whole fixed gzip header with nothing after it, count as cut-off data.
    // Nine bytes, on the next row, are a damaged header, because the header's fixed part is ten
    // bytes.
    QTest::newRow("gzip header alone") << gz.first(10) << gzipCutOff;
    QTest::newRow("gzip header cut") << gz.first(9) << u"The gzip header is damaged or cut off."_s;
    QByteArray reserved = gz;
    // Byte 3 is the gzip flags byte. 0x20 sets a bit the gzip format reserves.
    reserved[3] = '\x20';
    QTest::newRow("gzip reserved flag") << reserved << u"The gzip header is damaged or cut off."_s;
    QByteArray method = gz;
    // Byte 2 is the compression method. Anything but 8, deflate, is refused as a damaged header.
    method[2] = '\x07';
    QTest::newRow("gzip method not deflate") << method << u"The gzip header is damaged or cut off."_s;
    // The flags ask for a file name, but the bytes after the fixed header end before the NUL that
    // would close it.
    QTest::newRow("gzip name without its end")
        << QByteArray::fromHex("1f8b08080000000000037374617465") << u"The gzip header is damaged or cut off."_s;
    QByteArray crc = gz;
    // The CRC-32 is the first four bytes of the eight-byte trailer. Flipping its lowest bit leaves
    // the deflate data intact, so only the checksum can catch it.
    crc[crc.size() - 8] = char(crc[crc.size() - 8] ^ 1);
    QTest::newRow("gzip wrong CRC")
        << crc << u"The compressed file is damaged. Its gzip data's CRC-32 checksum does not match its content."_s;
    QByteArray isize = gz;
    // The last four bytes are the recorded size. The content, 1557631 bytes, is under 2^24, so the
    // top byte is 0. Flipping its bit records 1557631 + 16777216.
    isize[isize.size() - 1] = char(isize[isize.size() - 1] ^ 1);
    QTest::newRow("gzip wrong size")
        << isize << u"The compressed file is damaged. The size its gzip data records does not match its content."_s;
    // A stored block whose length and its complement disagree.
    QTest::newRow("gzip damaged deflate data") << QByteArray::fromHex("1f8b08000000000000030105000000")
            + QByteArray(16, 'x') << u"The gzip data is damaged."_s;
    // A second copy of the file after the first member is refused as bytes after the end, not read
    // as more content.
    QTest::newRow("gzip two members") << gz + gz << u"The file goes on after the end of its gzip data."_s;
    QTest::newRow("gzip then a zero byte") << gz + '\0' << u"The file goes on after the end of its gzip data."_s;

    // The RZIP header is 20 bytes. 19 bytes cut it; 20 bytes give a whole header with no chunk
    // after it.
    QTest::newRow("rzip header cut") << rz.first(19) << u"The RZIP header is cut off."_s;
    QTest::newRow("rzip header alone") << rz.first(20) << rzipCutOff;
    QTest::newRow("rzip cut in a chunk") << rz.first(rz.size() / 2) << rzipCutOff;
    // 20 + 4 + the first chunk's length is where the second chunk's four-byte size starts. Two
    // more bytes cut that field in half.
    QTest::newRow("rzip cut in a chunk's size") << rz.first(20 + 4 + le32(rz, 20) + 2) << rzipCutOff;
    QByteArray zeroChunk = rz;
    // Offset 8 holds the header's chunk size.
    putLe32(zeroChunk, 8, 0);
    QTest::newRow("rzip chunk size 0") << zeroChunk << u"The compressed file is damaged. Its RZIP header gives a chunk size of 0."_s;
    QByteArray adler = rz;
    // The first chunk's data runs from 24 to 20 + 4 + its length. Its last byte ends the zlib
    // stream's Adler-32 trailer.
    const qsizetype firstChunkEnd = 20 + 4 + le32(rz, 20);
    adler[firstChunkEnd - 1] = char(adler[firstChunkEnd - 1] ^ 1);
    QTest::newRow("rzip wrong Adler-32")
        << adler << u"The compressed file is damaged. An RZIP chunk's Adler-32 checksum does not match its content."_s;
    QByteArray zlibHeader = rz;
    // Offset 24 starts the first chunk's zlib header. Flipping a bit of its second byte breaks the
    // header's check, so zlib refuses the chunk.
    zlibHeader[24 + 1] = char(zlibHeader[24 + 1] ^ 1);
    QTest::newRow("rzip chunk's zlib header") << zlibHeader << u"The compressed file is damaged. One of its RZIP chunks cannot be decompressed."_s;
    QByteArray longer = rz;
    // Offset 12 holds the total content size. One more than the chunks hold leaves the last chunk
    // short of what the header promises.
    putLe32(longer, 12, le32(rz, 12) + 1);
    QTest::newRow("rzip total a byte past its chunks")
        << longer << u"The compressed file is damaged. An RZIP chunk holds less than the chunk size its header gives."_s;
    // Cut exactly at the end of the first chunk, where a second chunk has to follow.
    QTest::newRow("rzip cut between two chunks") << rz.first(20 + 4 + le32(rz, 20)) << rzipCutOff;
    QByteArray shorter = rz;
    // One less than the total makes the last chunk one byte larger than the header allows.
    putLe32(shorter, 12, le32(rz, 12) - 1);
    QTest::newRow("rzip total short of its chunks")
        << shorter << u"The compressed file is damaged. An RZIP chunk holds more than the chunk size its header gives."_s;
    QByteArray smallerChunks = rz;
    // The chunks hold 131072 bytes each. A header chunk size of 65536 makes the first chunk too
    // large; 262144, on the next row, makes it too small.
    putLe32(smallerChunks, 8, 65536);
    QTest::newRow("rzip chunks larger than its chunk size")
        << smallerChunks << u"The compressed file is damaged. An RZIP chunk holds more than the chunk size its header gives."_s;
    QByteArray largerChunks = rz;
    putLe32(largerChunks, 8, 262144);
    QTest::newRow("rzip chunks smaller than its chunk size")
        << largerChunks << u"The compressed file is damaged. An RZIP chunk holds less than the chunk size its header gives."_s;
    // The chunk's size field takes in a byte of the next chunk's size.
    QByteArray chunkTooLong = rz;
    putLe32(chunkTooLong, 20, le32(rz, 20) + 1);
    QTest::newRow("rzip chunk longer than its zlib data")
        << chunkTooLong << u"The compressed file is damaged. An RZIP chunk holds bytes after its compressed data."_s;
    QByteArray chunkTooShort = rz;
    // Two bytes shorter, the chunk ends before the last two bytes of its Adler-32 trailer.
    putLe32(chunkTooShort, 20, le32(rz, 20) - 2);
    QTest::newRow("rzip chunk without its whole Adler-32")
        << chunkTooShort << u"The compressed file is cut off. One of its RZIP chunks ends early."_s;
    // One byte after the last chunk, once the header's total is reached.
    QTest::newRow("rzip then a zero byte")
        << rz + '\0' << u"The file goes on after the content size its RZIP header gives."_s;

    // In ms, a flag byte sits at MesenHeaderSize. The four-byte decompressed size is at +1, the
    // four-byte compressed size at +5, and the compressed values start at +9.
    const QByteArray ms = sample(u"mesen2.mss"_s);
    const QString mesenCutOff = u"The Mesen 2 save state is cut off."_s;
    const qsizetype flag = MesenHeaderSize;
    QTest::newRow("mesen cut in its values") << ms.first(ms.size() / 2) << mesenCutOff;
    // flag + 8 keeps the flag, the first size and three bytes of the second size.
    QTest::newRow("mesen cut before its sizes") << ms.first(flag + 8) << mesenCutOff;
    QTest::newRow("mesen cut in its versions") << ms.first(20) << mesenCutOff;
    // 200 bytes reach past the picture's size field at 31, but not to the end of the picture that
    // field announces.
    QTest::newRow("mesen cut in its picture")
        << ms.first(200) << u"The Mesen 2 save state's picture goes past the end of the state."_s;
    QByteArray picture = ms;
    // The largest 32-bit picture size still gives the past-the-end message and no other.
    putLe32(picture, 31, 0xffffffff);
    QTest::newRow("mesen picture of 4 GiB")
        << picture << u"The Mesen 2 save state's picture goes past the end of the state."_s;
    // Two bytes before MesenHeaderSize lie inside the game's name, which ends at that size.
    QTest::newRow("mesen cut in its game's name")
        << ms.first(flag - 2) << u"The Mesen 2 save state's game name goes past the end of the state."_s;
    QByteArray version = ms;
    // Offset 7 holds the file format version. The reader takes 4 only, so 3 is refused with both
    // numbers named.
    putLe32(version, 7, 3);
    QTest::newRow("mesen file format version 3")
        << version << u"The Mesen 2 save state is of file format version 3; the editor knows version 4 only."_s;
    QByteArray uncompressed = ms;
    // A zero flag at MesenHeaderSize marks the values as stored uncompressed, which the reader
    // refuses.
    uncompressed[flag] = '\0';
    QTest::newRow("mesen values not compressed")
        << uncompressed << u"The Mesen 2 save state's values are not compressed as the editor knows them."_s;
    QByteArray mesenAdler = ms;
    // The file's last byte ends the Adler-32 of the compressed values.
    mesenAdler[ms.size() - 1] = char(mesenAdler[ms.size() - 1] ^ 1);
    QTest::newRow("mesen wrong Adler-32")
        << mesenAdler
        << u"The Mesen 2 save state is damaged. Its values do not match their Adler-32 checksum."_s;
    QByteArray mesenZlib = ms;
    // The zlib data starts at flag + 9, so flag + 10 is its header's second byte.
    mesenZlib[flag + 9 + 1] = char(mesenZlib[flag + 9 + 1] ^ 1);
    QTest::newRow("mesen values' zlib header")
        << mesenZlib << u"The Mesen 2 save state's compressed values are damaged."_s;
    QTest::newRow("mesen then a zero byte")
        << ms + '\0' << u"The file goes on after the compressed size its Mesen 2 header gives."_s;
    QByteArray compressedLonger = ms;
    // A compressed size one more than the bytes present reads as a cut-off state.
    putLe32(compressedLonger, flag + 5, le32(ms, flag + 5) + 1);
    QTest::newRow("mesen compressed size a byte past the end") << compressedLonger << mesenCutOff;
    QByteArray originalLonger = ms;
    // At flag + 1, a decompressed size one larger leaves the values one byte short. The next row
    // makes it one smaller, so they come out one byte over.
    putLe32(originalLonger, flag + 1, le32(ms, flag + 1) + 1);
    QTest::newRow("mesen values a byte short of their size")
        << originalLonger << u"The Mesen 2 save state's values decompress to less than the size its header gives."_s;
    QByteArray originalShorter = ms;
    putLe32(originalShorter, flag + 1, le32(ms, flag + 1) - 1);
    QTest::newRow("mesen values a byte past their size")
        << originalShorter << u"The Mesen 2 save state's values decompress to more than the size its header gives."_s;
}

// A refusal's first sentence is in a player's words: the names of a
// format's insides (its blocks, chunks, entries and versions) come after it.
bool playersWordsFirst(const QString &error)
{
    // The words listed name a format's insides. \b keeps, for example, "chunks" from matching
    // "chunk", since the s is a word character.
    static const QRegularExpression inside(u"\\b(block|chunk|OmniCat|serializer|WRAM|MEM|RAM block|Adler-32|zlib|libzip)\\b"_s);
    // The first sentence is everything before the first ". ". A message with no ". " is checked
    // whole.
    return !error.section(u". "_s, 0, 0).contains(inside);
}

void TestFormats::containerRefusals()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, error);

    // Refused while it is unpacked: by its compression, or by its format
    // where that compresses its own values.
    const Unpacked unpacked = unpack(file);
    // The error must come from unpack, so these faults are caught before any format reader sees
    // the content.
    QCOMPARE(unpacked.error, error);
    QVERIFY2(playersWordsFirst(error), qPrintable(error));
    const Recognised recognised = recognise(file);
    // A refusal from unpack either names a container, gzip or RZIP, or comes from a format that
    // unpacks its own values. recognise on the raw file tells those two apart.
    QVERIFY(unpacked.compressed.compression != Compression::None || (recognised && recognised.variant->unpack));
}

// Contents, already unpacked, that locateWram must refuse. Each row says whether an emulator was
// still recognised, so the message can name it, and gives the exact message.
void TestFormats::formatRefusals_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("recognised");
    QTest::addColumn<QString>("error");

    // The text for content that no variant claims. notASaveState gives the same text.
    const QString none = u"It is not a save state of ZSNES, Snes9x, RetroArch, Mednafen, Mesen 2 or bsnes."_s;
    QTest::newRow("empty") << QByteArray() << false << none;
    QTest::newRow("text") << QByteArray("hello, world\n") << false << none;
    QTest::newRow("zip archive") << QByteArray::fromHex("504b0304140000000800") << false << none;
    // Starts almost like ZSNES's signature. The 9000 zeros put the length above the 8246 bytes a
    // ZSNES state needs, so the signature alone is why it is refused.
    QTest::newRow("zsnes signature one off")
        << QByteArray("ZSNES Save State Fil") + QByteArray(9000, '\0') << false << none;

    const QByteArray zsnes = contentOf(u"zsnes.zst"_s);
    // 8245 bytes, one short of the 8246 the message gives, put the last counter's byte just
    // outside.
    QTest::newRow("zsnes one byte short of the last counter")
        << zsnes.first(8245) << true
        << u"The ZSNES save state ends before the counters; a ZSNES save state has at least 8246 bytes."_s;

    const QByteArray s9x = contentOf(u"snes9x.000"_s);
    // A Snes9x block starts with its three-letter name, a colon, a six-digit length and a colon:
    // 11 bytes for "RAM:131072:". So 11 + Wram::Size copies a whole RAM block.
    const qsizetype ram = s9x.indexOf("RAM:131072:");
    QByteArray noRam = s9x;
    // Renaming the block RAX keeps every length intact. The state still parses, and only the RAM
    // block is missing.
    noRam.replace(ram, 3, "RAX");
    QTest::newRow("snes9x without a RAM block") << noRam << true << u"The Snes9x save state does not hold the console's work RAM. It has no RAM block."_s;
    QTest::newRow("snes9x with two RAM blocks")
        << s9x + s9x.sliced(ram, 11 + Wram::Size) << true << u"The Snes9x save state holds the console's work RAM more than once. It has more than one RAM block."_s;
    // A minimal snapshot with one 4-byte RAM block. Set beside the damaged-header row below, it
    // shows the header's version as four digits, 0012, where that row has 12.
    QTest::newRow("snes9x RAM block of 4 bytes") << QByteArray("#!s9xsnp:0012\nRAM:000004:abcd") << true
                                                 << u"The Snes9x save state's copy of the console's work RAM is not 131072 bytes long."_s;
    QTest::newRow("snes9x cut in its last block")
        << s9x.chopped(1) << true
        << u"The Snes9x save state is damaged. Its block SHO goes past the end of the state."_s;
    // ram + 11 + 1000 ends 1000 bytes into the RAM data.
    QTest::newRow("snes9x cut in its RAM block")
        << s9x.first(ram + 11 + 1000) << true
        << u"The Snes9x save state is damaged. Its block RAM goes past the end of the state."_s;
    // Four bytes after the last block, a block name with no length, are refused as bytes after the
    // end.
    QTest::newRow("snes9x bytes after its last block")
        << s9x + "NAM:" << true
        << u"The Snes9x save state holds bytes at its end that the editor cannot explain. They follow its last block."_s;
    QTest::newRow("snes9x header without its version")
        << QByteArray("#!s9xsnp:12\nRAM:000004:abcd") << true << u"The Snes9x save state's header is damaged."_s;

    const QByteArray raSnes9x = contentOf(u"retroarch-snes9x-plain.state"_s);
    const QByteArray raBsnes = contentOf(u"retroarch-bsnes-accuracy-plain.state"_s);
    QByteArray unknownCore = raBsnes;
    // Bytes 16 to 19, the start of the core's state inside MEM, are replaced, and no known core
    // matches any more.
    unknownCore.replace(16, 4, "GBA1");
    QTest::newRow("retroarch unknown core")
        << unknownCore << true
        << u"The RetroArch save state comes from a core the editor does not know; it knows the cores Snes9x, snes9x2010, "
           "snes9x2002, bsnes, bsnes-hd beta, bsnes-mercury, Mesen-S, snes9x2005, snes9x2005 plus."_s;
    QByteArray memPastEnd = raBsnes;
    // Offset 12 is the MEM block's length. 64 more than the file holds runs past its end.
    putLe32(memPastEnd, 12, le32(raBsnes, 12) + 64);
    QTest::newRow("retroarch block length past the end")
        << memPastEnd << true
        << u"The RetroArch save state is damaged. Its block MEM goes past the end of the state."_s;
    QByteArray version2 = raBsnes;
    // Byte 7 is the version byte after RASTATE, 1 in the samples, as the literal below shows.
    version2[7] = '\x02';
    QTest::newRow("retroarch version 2")
        << version2 << true << u"The RetroArch save state is of version 2, which the editor does not know."_s;
    // The last eight bytes are the END block.
    QTest::newRow("retroarch without END") << raBsnes.chopped(8) << true << u"The RetroArch save state is cut off."_s;
    QTest::newRow("retroarch bytes after END")
        << raBsnes + QByteArray(8, '\0') << true
        << u"The RetroArch save state holds bytes at its end that the editor cannot explain. They follow its last block."_s;
    QByteArray twoMem = raBsnes;
    // sliced(8, size - 16) is the whole MEM block: tag, length, data and padding. Inserting it
    // before END gives two MEM blocks.
    twoMem.insert(twoMem.size() - 8, twoMem.sliced(8, twoMem.size() - 16));
    QTest::newRow("retroarch two MEM blocks")
        << twoMem << true << u"The RetroArch save state holds its core's state more than once. Save the state again in RetroArch."_s;
    // The smallest RetroArch file: its eight-byte signature and an END block of length 0. The size
    // 16 is given because the literal holds NULs.
    QTest::newRow("retroarch without MEM")
        << QByteArray("RASTATE\x01"
                      "END \0\0\0\0",
                      16)
        << true << u"The RetroArch save state holds no state of its core. Save the state again in RetroArch."_s;
    QByteArray s9xNoRam = raSnes9x;
    // RetroArch's Snes9x core stores Snes9x's own blocks, so the same rename gives the same
    // refusal under the core's name.
    s9xNoRam.replace(s9xNoRam.indexOf("RAM:131072:"), 3, "RAX");
    QTest::newRow("retroarch snes9x without a RAM block")
        << s9xNoRam << true << u"The RetroArch (Snes9x) save state does not hold the console's work RAM. It has no RAM block."_s;

    QByteArray bsnes26 = raBsnes;
    // 16 + 4 holds bsnes-mercury's serializer version, which the reader accepts only at 27.
    putLe32(bsnes26, 16 + 4, 26);
    QTest::newRow("bsnes serializer version 26")
        << bsnes26 << true
        << u"The bsnes-mercury save state comes from a version of the core the editor does not know. It was saved in the format's version 26; the editor knows version 27 only."_s;
    QByteArray unknownProfile = raBsnes;
    // The profile name sits at 16 + 584 in an 11-byte field padded with NULs. Compat is not one of
    // the three the reader knows.
    unknownProfile.replace(16 + 584, 11, QByteArray("Compat\0\0\0\0\0", 11));
    QTest::newRow("bsnes profile unknown")
        << unknownProfile << true
        << u"The bsnes-mercury save state is of the profile Compat, whose layout the editor does not know; "
           "it knows Accuracy, Balanced and Performance."_s;
    QByteArray hash = raBsnes;
    // 16 + 8 starts a field the reader expects in hexadecimal digits, and G is not one.
    hash[16 + 8] = 'G';
    QTest::newRow("bsnes hash not hex") << hash << true
                                        << u"The RetroArch (bsnes-mercury) save state's header is damaged."_s;
    // Older RetroArch versions write the core's state alone.
    const QByteArray bareBsnes = raBsnes.sliced(16, le32(raBsnes, 12));
    // 6144 more zero bytes make room for 2048 + 6144 = 8192 bytes of SRAM, but the game's SRAM is
    // 2 KiB, so the size fits no longer.
    QTest::newRow("bare bsnes with 8 KiB of SRAM")
        << bareBsnes + QByteArray(6144, '\0') << true
        << u"The RetroArch (bsnes-mercury accuracy) save state's size does not fit a cartridge with the game's "
           "2 KiB of SRAM."_s;
    QTest::newRow("bare bsnes cut in its header")
        << bareBsnes.first(599) << true << u"The RetroArch (bsnes-mercury) save state is cut off."_s;

    const QByteArray ra115 = contentOf(u"retroarch-bsnes115-plain.state"_s);
    QByteArray version115 = ra115;
    // 16 + 8 holds the version as five characters. 115.2 is neither known version.
    version115.replace(16 + 8, 5, "115.2");
    QTest::newRow("bsnes 115.2")
        << version115 << true << u"The bsnes save state comes from a version of bsnes the editor does not know. It was saved in the format's version 115.2; the editor knows 115.1 and 114.2 only."_s;

    // bsnes-hd beta's layout is known with its fast PPU alone: the same
    // state saying the accurate one is refused, as is bsnes-hd's version in
    // bsnes's own file, which no bsnes-hd writes.
    const QByteArray raHd = contentOf(u"retroarch-bsnes-hd-plain.state"_s);
    QByteArray hdAccurate = raHd;
    // With byte 16 + 537 cleared, the state claims the accurate PPU, whose layout is longer, so
    // its size fits the game's SRAM no more.
    hdAccurate[16 + 537] = '\0';
    QTest::newRow("bsnes-hd, the accurate PPU")
        << hdAccurate << true
        << u"The RetroArch (bsnes) save state's size does not fit a cartridge with the game's 2 KiB of SRAM."_s;
    // A state of 115.1 that says it is 114.2: the sizes do not fit.
    QByteArray hdVersion = ra115;
    hdVersion.replace(16 + 8, 5, "114.2");
    QTest::newRow("bsnes 115.1's state as 114.2")
        << hdVersion << true
        << u"The RetroArch (bsnes) save state's size does not fit a cartridge with the game's 2 KiB of SRAM."_s;

    // Mesen-S: its blocks as Mesen-S writes them, uncompressed.
    const QByteArray raMesenS = contentOf(u"retroarch-mesen-s-plain.state"_s);
    QByteArray mesenSGameBoy = raMesenS;
    // Setting 16 + 51 to 1 marks the state as a Game Boy game's, which is refused with that
    // reason.
    mesenSGameBoy[16 + 51] = '\x01';
    QTest::newRow("mesen-s, a Game Boy game's")
        << mesenSGameBoy << true << u"The RetroArch (Mesen-S) save state is of a Game Boy game."_s;
    // The memory manager's block one byte longer, the next one shorter.
    QByteArray mesenSBlock = raMesenS;
    // Only the length field changes; no byte moves. So the WRAM's size is what the reader finds
    // wrong.
    putLe32(mesenSBlock, 16 + 109, 131107);
    QTest::newRow("mesen-s, its memory manager of another size")
        << mesenSBlock << true
        << u"The RetroArch (Mesen-S) save state's copy of the console's work RAM is not 131072 bytes long."_s;
    QByteArray mesenSName = raMesenS;
    // 600000 is larger than the whole 538648-byte content, so the name would run past its end.
    putLe32(mesenSName, 16 + 52, 600000);
    QTest::newRow("mesen-s, a name past the end")
        << mesenSName << true << u"The RetroArch (Mesen-S) save state's header is damaged."_s;
    // Mesen 2's format version in a core's state is not Mesen-S's.
    QByteArray mesenSFormat4 = raMesenS;
    // 16 + 7 holds the format version inside the core's state. With 4 there, no known core
    // matches.
    putLe32(mesenSFormat4, 16 + 7, 4);
    QTest::newRow("mesen-s, Mesen 2's format version")
        << mesenSFormat4 << true
        << u"The RetroArch save state comes from a core the editor does not know; it knows the cores Snes9x, snes9x2010, "
           "snes9x2002, bsnes, bsnes-hd beta, bsnes-mercury, Mesen-S, snes9x2005, snes9x2005 plus."_s;
    // Only the first block before the zeros: no WRAM.
    QByteArray mesenSShort = raMesenS;
    // From 16 + 109 to the end of MEM, le32(12) - 109 bytes, are zeroed. The first block and the
    // header stay as they were.
    mesenSShort.replace(16 + 109, le32(raMesenS, 12) - 109, QByteArray(le32(raMesenS, 12) - 109, '\0'));
    QTest::newRow("mesen-s, zeros after its first block")
        << mesenSShort << true << u"The RetroArch (Mesen-S) save state is cut off."_s;

    // snes9x2002's snapshot: Snes9x's blocks after its own signature.
    QByteArray s9x2002NoRam = contentOf(u"retroarch-snes9x2002-plain.state"_s);
    // The same RAX rename as for Snes9x, inside snes9x2002's snapshot.
    s9x2002NoRam.replace(s9x2002NoRam.indexOf("RAM:131072:"), 3, "RAX");
    QTest::newRow("retroarch snes9x2002 without a RAM block")
        << s9x2002NoRam << true
        << u"The RetroArch (snes9x2002) save state does not hold the console's work RAM. It has no RAM block."_s;

    // snes9x2005's states carry no signature: a state of their size whose
    // registers the core could not have written is refused, whichever of
    // them is off, in the 64-bit layout and in 32-bit ARM's. Offsets are
    // into the core's state, 16 bytes into the file.
    const QByteArray ra2005 = contentOf(u"retroarch-snes9x2005-plain.state"_s);
    const QByteArray ra2005Arm32 = contentOf(u"retroarch-snes9x2005-arm32-plain.state"_s);
    const QString notLaidOut =
        u"The RetroArch (snes9x2005) save state is not laid out as the editor knows it. The editor knows this "
        "core's states as it writes them on 64-bit processors (x86-64 and ARM) and on 32-bit ARM, and finds "
        "other values where they keep the processor's registers."_s;
    // One corruption: the row's name, the offset into the core's state, and the bytes written
    // there.
    struct Off
    {
        const char *row;
        qsizetype at;
        QByteArray bytes;
    };
    const struct
    {
        const char *layout;
        // A reference to the states above, which live until the function ends, so no layout copies
        // a state.
        const QByteArray &state;
        std::vector<Off> offs;
    } layouts[]{
        {"64-bit",
         ra2005,
         {
             {"CPU flags past the last", 1, QByteArray("\x10", 1)},
             {"a flag neither 0 nor 1", 5, QByteArray("\x02", 1)},
             {"an event kind past the last", 9, QByteArray("\x05", 1)},
             {"a scanline past a frame", 72, QByteArray("\x39\x01", 2)},
             {"a negative scanline", 79, QByteArray("\x80", 1)},
             {"a memory speed of 7 cycles", 80, QByteArray("\x07", 1)},
             {"twice the memory speed not twice", 88, QByteArray("\x11", 1)},
             {"a fast ROM speed of 12 cycles", 96, QByteArray("\x0c", 1)},
             {"the status word past nine bits", 147, QByteArray("\x02", 1)},
             {"the carry in the status word only", 146, QByteArray("\x25", 1)},
             {"the zero flag against its byte", 161, QByteArray("\x00", 1)},
             {"the negative flag against its byte", 162, QByteArray("\x80", 1)},
             {"the overflow flag 2", 163, QByteArray("\x02", 1)},
             {"the program bank unshifted", 144, QByteArray("\x01", 1)},
             {"the data bank shifted wrong", 174, QByteArray("\x01", 1)},
         }},
        {"32-bit ARM",
         ra2005Arm32,
         {
             {"CPU flags past the last", 1, QByteArray("\x10", 1)},
             {"the first flag 2", 4, QByteArray("\x02", 1)},
             {"the second flag 2", 5, QByteArray("\x02", 1)},
             {"the fourth flag 2", 7, QByteArray("\x02", 1)},
             {"the fifth flag 2", 8, QByteArray("\x02", 1)},
             {"an event kind past the last", 9, QByteArray("\x05", 1)},
             {"a scanline past a frame", 40, QByteArray("\x39\x01", 2)},
             {"a negative scanline", 43, QByteArray("\x80", 1)},
             {"a memory speed of 7 cycles", 44, QByteArray("\x07", 1)},
             {"a memory speed of 9 cycles", 44, QByteArray("\x09", 1)},
             {"twice the memory speed one more", 48, QByteArray("\x11", 1)},
             {"twice the memory speed one less", 48, QByteArray("\x0f", 1)},
             {"a fast ROM speed of 9 cycles", 52, QByteArray("\x09", 1)},
             {"a fast ROM speed of 12 cycles", 52, QByteArray("\x0c", 1)},
             {"the changed-SRAM flag 2", 60, QByteArray("\x02", 1)},
             {"the break flag 2", 68, QByteArray("\x02", 1)},
             {"the interleave flag 2", 69, QByteArray("\x02", 1)},
             {"the status word past nine bits", 91, QByteArray("\x02", 1)},
             {"the carry in the status word only", 90, QByteArray("\x25", 1)},
             {"the carry byte 2", 104, QByteArray("\x02", 1)},
             {"the zero flag against its byte", 105, QByteArray("\x00", 1)},
             {"the negative flag against its byte", 106, QByteArray("\x80", 1)},
             {"the overflow flag 2", 107, QByteArray("\x02", 1)},
             {"the overflow flag against the status word", 107, QByteArray("\x01", 1)},
             {"the running flag 2", 108, QByteArray("\x02", 1)},
             {"the program bank one more", 88, QByteArray("\x01", 1)},
             {"the data bank one more", 89, QByteArray("\x01", 1)},
             {"the shifted program bank one more", 114, QByteArray("\x01", 1)},
             {"the shifted data bank one more", 118, QByteArray("\x01", 1)},
         }},
    };
    for (const auto &layout : layouts) {
        for (const Off &off : layout.offs) {
            QByteArray state = layout.state;
            // Guards each row. If a sample already held these bytes, the row would test an
            // unchanged state, which has to be accepted.
            QVERIFY2(state.mid(16 + off.at, off.bytes.size()) != off.bytes, off.row);
            state.replace(16 + off.at, off.bytes.size(), off.bytes);
            // Every such row expects the same layout message, whichever register is off.
            QTest::addRow("retroarch snes9x2005 %s, %s", layout.layout, off.row) << state << true << notLaidOut;
        }
    }
    // A 32-bit build keeps pointers and longs in four bytes: its memory
    // speeds lie at 44, 48 and 52, where a 64-bit one keeps host pointers.
    QByteArray layout32 = ra2005;
    // Writes four-byte speeds at 44, 48 and 52, where a 32-bit build keeps them.
    layout32.replace(16 + 44, 12, QByteArray("\x08\0\0\0\x10\0\0\0\x08\0\0\0", 12));
    // Clears the 24 bytes from 80, the 64-bit memory speeds at 80, 88 and 96 in the table above,
    // so the registers fit neither layout.
    layout32.replace(16 + 80, 24, QByteArray(24, '\0'));
    QTest::newRow("retroarch snes9x2005, a 32-bit layout's speeds") << layout32 << true << notLaidOut;
    // The size alone names the layout: a state of one layout cut or padded
    // to the other's size is checked where the other keeps its registers.
    const auto resized = [&](const QByteArray &file, qsizetype size) {
        QByteArray mem = file.sliced(16, le32(file, 12));
        mem = mem.size() > size ? mem.first(size) : mem + QByteArray(size - mem.size(), '\0');
        QByteArray state = file.first(8) + "MEM " + QByteArray(4, '\0') + mem
            + QByteArray((8 - mem.size() % 8) % 8, '\0') + file.last(8);
        // The length counts the data without its padding.
        putLe32(state, 12, quint32(mem.size()));
        return state;
    };
    // A 64-bit state cut to 529132 bytes has the 32-bit ARM size. The reader then checks the
    // registers at the ARM offsets and finds other values.
    QTest::newRow("retroarch snes9x2005, a 64-bit state at the 32-bit ARM size")
        << resized(ra2005, 529132) << true << notLaidOut;
    QTest::newRow("retroarch snes9x2005, a 32-bit ARM state at the 64-bit size")
        << resized(ra2005Arm32, 562192) << true << notLaidOut;
    // All-zero state data of the 64-bit size: no register holds a value the core could have
    // written.
    QTest::newRow("retroarch snes9x2005, zeros of its size")
        << ra2005.first(16) + QByteArray(le32(ra2005, 12), '\0') + ra2005.last(8) << true << notLaidOut;
    // Another size is another build, which no state has proven.
    for (const qsizetype change : {-8, 8, 564544 - 562192 + 8}) {
        QByteArray mem = ra2005.sliced(16, le32(ra2005, 12));
        mem = change < 0 ? mem.chopped(-change) : mem + QByteArray(change, '\0');
        QByteArray state = ra2005.first(8) + "MEM " + QByteArray(4, '\0') + mem + QByteArray((8 - mem.size() % 8) % 8, '\0')
            + ra2005.last(8);
        putLe32(state, 12, quint32(mem.size()));
        // %lld with qlonglong keeps the format and the argument the same width on every platform.
        QTest::addRow("retroarch snes9x2005, %lld bytes more", qlonglong(change))
            << state << true
            << u"The RetroArch save state comes from a core the editor does not know; it knows the cores Snes9x, snes9x2010, "
               "snes9x2002, bsnes, bsnes-hd beta, bsnes-mercury, Mesen-S, snes9x2005, snes9x2005 plus."_s;
    }
    QByteArray sizeField115 = ra115;
    // 16 + 4 holds bsnes 115's own size field. One less than the state's size is refused.
    putLe32(sizeField115, 16 + 4, le32(ra115, 16 + 4) - 1);
    QTest::newRow("bsnes 115 size field")
        << sizeField115 << true
        << u"The RetroArch (bsnes) save state's header gives another size than the state has."_s;
    // The accurate PPU keeps more of its state, after the WRAM: the same
    // state's size fits the game's SRAM no longer.
    QByteArray accuratePpu = ra115;
    accuratePpu[16 + 537] = '\0';
    QTest::newRow("bsnes 115 accurate PPU, the fast PPU's size")
        << accuratePpu << true
        << u"The RetroArch (bsnes) save state's size does not fit a cartridge with the game's 2 KiB of SRAM."_s;
    QByteArray flags115 = ra115;
    // 16 + 536 holds a flag that must be 0 or 1.
    flags115[16 + 536] = '\x02';
    QTest::newRow("bsnes 115 flag neither 0 nor 1")
        << flags115 << true << u"The RetroArch (bsnes) save state's header is damaged."_s;
    // Without RetroArch's header, the size field sits at 4 of the bare state. It is rewritten to
    // the grown size, so only the SRAM check can fail.
    QByteArray bare115 = ra115.sliced(16, le32(ra115, 12)) + QByteArray(6144, '\0');
    putLe32(bare115, 4, quint32(bare115.size()));
    QTest::newRow("bare bsnes 115 with 8 KiB of SRAM")
        << bare115 << true
        << u"The RetroArch (bsnes) save state's size does not fit a cartridge with the game's 2 KiB of SRAM."_s;
    QTest::newRow("bare bsnes 115 cut in its header")
        << bare115.first(500) << true << u"The RetroArch (bsnes) save state is cut off."_s;

    const QByteArray mss = contentOf(u"mesen2.mss"_s);
    QByteArray otherMesenConsole = mss;
    // Offset 11 holds the console. A changed value is refused as another console's state.
    putLe32(otherMesenConsole, 11, 2);
    QTest::newRow("mesen 2 another console")
        << otherMesenConsole << true
        << u"It is a Mesen 2 save state of another console; the editor knows its states of the SNES only."_s;
    // The entry name is 21 characters and its NUL, 22 bytes. A four-byte length and the data
    // follow, so 22 + 4 + Wram::Size is a whole entry.
    const QByteArray wramName("memoryManager.workRam\0", 22);
    const qsizetype wramEntry115 = mss.indexOf(wramName);
    QByteArray noWram = mss;
    // Byte 20 is the name's last letter. Changing it leaves no entry with the work RAM's name.
    noWram[wramEntry115 + 20] = 'X';
    QTest::newRow("mesen 2 without work RAM")
        << noWram << true << u"The Mesen 2 (SNES) save state does not hold the console's work RAM."_s;
    QTest::newRow("mesen 2 with work RAM twice")
        << mss + mss.sliced(wramEntry115, 22 + 4 + Wram::Size) << true
        << u"The Mesen 2 (SNES) save state holds the console's work RAM more than once."_s;
    // The header, then the entry name, a length of 4, and four bytes of data.
    QTest::newRow("mesen 2 work RAM of 4 bytes")
        << mss.first(MesenHeaderSize) + wramName + QByteArray("\x04\0\0\0abcd", 8) << true
        << u"The Mesen 2 (SNES) save state's copy of the console's work RAM is not 131072 bytes long."_s;
    // Dropping the last byte cuts the final value's data.
    QTest::newRow("mesen 2 cut in its last value")
        << mss.chopped(1) << true
        << u"The Mesen 2 (SNES) save state is damaged. A value goes past the end of the values."_s;
    // A name with no NUL after it, at the very end of the values.
    QTest::newRow("mesen 2 a name without its end")
        << mss + "cpu.a" << true
        << u"The Mesen 2 (SNES) save state's values hold bytes that the editor cannot explain."_s;

    const QByteArray faust = contentOf(u"mednafen-snes_faust.mc0"_s);
    const QByteArray snes = contentOf(u"mednafen-snes.mc0"_s);
    // Section names are eight bytes padded with NULs. The SNES section's position anchors the
    // offsets below.
    const qsizetype faustSection = faust.indexOf(QByteArray("SNES\0\0\0\0", 8));
    QByteArray otherConsole = faust;
    // The first four bytes of the section name now name another console.
    otherConsole.replace(faustSection, 4, "NES\0", 4);
    QTest::newRow("mednafen another console")
        << otherConsole << true
        << u"It is a Mednafen save state of another console, or of a module the editor does not know; it knows the "
           "modules snes and snes_faust."_s;
    QByteArray sizeField = faust;
    // Offset 20 holds the state's total size.
    putLe32(sizeField, 20, le32(faust, 20) - 1);
    QTest::newRow("mednafen size field")
        << sizeField << true << u"The Mednafen save state's header gives another size than the state has."_s;
    QByteArray preview = faust;
    // Offset 28 is read as the preview image's size.
    putLe32(preview, 28, 0x10000);
    QTest::newRow("mednafen preview past the end")
        << preview << true << u"The Mednafen save state's preview image goes past the end of the state."_s;
    QByteArray sectionPastEnd = faust;
    // section + 32 holds the section's length. 0x100000 more runs past the state.
    putLe32(sectionPastEnd, faustSection + 32, le32(faust, faustSection + 32) + 0x100000);
    QTest::newRow("mednafen section past the end")
        << sectionPastEnd << true
        << u"The Mednafen save state is damaged. Its block SNES goes past the end of the state."_s;
    QByteArray entryPastEnd = faust;
    // An entry starts with a one-byte name length, 4 for WRAM, so its length field is at + 5,
    // right after the name.
    const qsizetype wramEntry = faust.indexOf("\x04WRAM", faustSection);
    putLe32(entryPastEnd, wramEntry + 5, Wram::Size + 1000);
    QTest::newRow("mednafen entry past its section")
        << entryPastEnd << true
        << u"The Mednafen save state is damaged. Its entry WRAM goes past the end of its section SNES."_s;
    QByteArray omniCat = snes;
    // \x07 and seven letters make eight bytes, then four bytes of length. bsnesAt is where
    // OmniCat's data starts, and the four bytes after it hold the value set here to 5.
    const qsizetype bsnesAt = snes.indexOf("\x07OmniCat") + 8 + 4;
    putLe32(omniCat, bsnesAt + 4, 5);
    QTest::newRow("mednafen snes bsnes version 5")
        << omniCat << true << u"The Mednafen (snes) save state is laid out in a way the editor does not know. Its entry OmniCat is not of the kind it knows."_s;
    // 31 bytes stop inside the header, before the preview-size field at 28 is complete.
    QTest::newRow("mednafen cut in its header") << faust.first(31) << true << u"The Mednafen save state is cut off."_s;
}

void TestFormats::formatRefusals()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, recognised);
    QFETCH(QString, error);

    const Located located = locateWram(content);
    QCOMPARE(located.error, error);
    QVERIFY2(playersWordsFirst(error), qPrintable(error));
    // Whether a variant claimed the content before refusing it. Only then can the message name the
    // emulator.
    QCOMPARE(located.emulator != nullptr, recognised);
    // A refusal leaves the offset at -1.
    QCOMPARE(located.wramOffset, qint64(-1));
    QVERIFY(!located.ok());
}

// Files under 64 KiB that decompress to exactly MaximumContentSize bytes, which must be accepted,
// or to more, which must be refused.
void TestFormats::sizeBound_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("accepted");

    // Small files made here that inflate to the bound and one byte beyond it.
    const QByteArray atBound(MaximumContentSize, '\0');
    const QByteArray beyond(MaximumContentSize + 1, '\0');
    QTest::newRow("gzip of 16 MiB") << gzip(atBound) << true;
    QTest::newRow("gzip of 16 MiB and a byte") << gzipWithZlib(beyond) << false;
    // The trailer's size is only a hint for the output's room, never trusted.
    QByteArray lying = gzipWithZlib(beyond);
    // Overwrites the trailer's size field, its last four bytes, with 16. The refusal has to come
    // from what is decompressed, not from this field.
    putLe32(lying, lying.size() - 4, 16);
    QTest::newRow("gzip of 16 MiB and a byte, its size field saying 16") << lying << false;
    QTest::newRow("rzip of 16 MiB") << rzip(atBound) << true;
    QByteArray rzipBeyond = rzip(beyond.first(1000));
    // Offset 12 is the RZIP total size. It is set one byte over the bound, though the chunks hold
    // only 1000 bytes.
    putLe32(rzipBeyond, 12, MaximumContentSize + 1);
    QTest::newRow("rzip declaring 16 MiB and a byte") << rzipBeyond << false;
    QByteArray rzipHuge = rzipBeyond;
    // Offset 16 is the high half of the 64-bit total at 12, so a 1 there adds 2^32.
    putLe32(rzipHuge, 16, 1);
    QTest::newRow("rzip declaring 4 GiB more") << rzipHuge << false;
    const QByteArray mesenHeader = sample(u"mesen2.mss"_s).first(MesenHeaderSize);
    QByteArray mesenAtBound;
    // Packed with the default container. Mesen 2 compresses its values itself, so the zeros still
    // make a small file.
    pack(mesenHeader + QByteArray(MaximumContentSize - MesenHeaderSize, '\0'), Compressed{},
         &mesenAtBound);
    QTest::newRow("mesen of 16 MiB") << mesenAtBound << true;
    QByteArray mesenBeyond = mesenAtBound;
    // MesenHeaderSize + 1 is the decompressed size. The header plus the declared values now come
    // to one byte over the bound.
    putLe32(mesenBeyond, MesenHeaderSize + 1, MaximumContentSize - MesenHeaderSize + 1);
    QTest::newRow("mesen declaring 16 MiB and a byte") << mesenBeyond << false;
}

void TestFormats::sizeBound()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, accepted);

    // Every row's file is small, so the bound under test is on the decompressed size.
    QVERIFY(file.size() < 64 * 1024);
    const Unpacked unpacked = unpack(file);
    if (accepted) {
        QCOMPARE(unpacked.error, QString());
        // At exactly the bound the content has that size, so the bound is inclusive.
        QCOMPARE(unpacked.content.size(), MaximumContentSize);
        return;
    }
    QCOMPARE(unpacked.error, u"The file decompresses to more than 16 MiB; a save state is far smaller."_s);
    // Even when the file is refused, the content kept stays within the bound.
    QVERIFY(unpacked.content.size() <= MaximumContentSize);

    QByteArray packed;
    // One byte too many, in the same container, is refused on packing with nothing written.
    QCOMPARE(pack(QByteArray(MaximumContentSize + 1, '\0'), unpacked.compressed, &packed),
             u"The save state would be larger than 16 MiB, which the editor does not write."_s);
    QVERIFY(packed.isEmpty());
}

// What cannot be packed as asked is refused with the reason, and nothing is
// made of it.
void TestFormats::packRefusals_data()
{
    // Content and container that pack must refuse, with the exact message.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Compressed>("container");
    QTest::addColumn<QString>("error");

    const QByteArray mesen = contentOf(u"mesen2.mss"_s);
    QByteArray version = mesen;
    putLe32(version, 7, 3);
    // Version 3 at offset 7 of the content's header. pack checks the header it builds and gives
    // the reader's own message after a colon.
    QTest::newRow("mesen 2 header of version 3")
        << version << Compressed{}
        << u"The editor could not write the file; nothing was changed. The Mesen 2 header it made is damaged: The Mesen 2 save state is of file format version 3; the "
           "editor knows version 4 only."_s;
    QTest::newRow("mesen 2 header cut off")
        << mesen.first(100) << Compressed{}
        << u"The editor could not write the file; nothing was changed. The Mesen 2 header it made is damaged: The Mesen 2 save state's picture goes past the end of the "
           "state."_s;
    const QByteArray content = contentOf(u"snes9x.000"_s);
    // A gzip header of three bytes, short of the ten the format needs.
    QTest::newRow("gzip header cut off") << content << Compressed{Compression::Gzip, 0, QByteArray::fromHex("1f8b08")}
                                         << u"The editor could not write the file; nothing was changed. The gzip header it made is damaged."_s;
    QTest::newRow("rzip chunks of 0 bytes") << content << Compressed{Compression::Rzip, 0, {}}
                                            << u"The editor could not write the file; nothing was changed. The RZIP chunk size it would write is 0."_s;
}

void TestFormats::packRefusals()
{
    QFETCH(QByteArray, content);
    QFETCH(Compressed, container);
    QFETCH(QString, error);

    // Preset, so the check below shows that pack empties the output on failure rather than leaving
    // it as it was.
    QByteArray file = "left over";
    QCOMPARE(pack(content, container, &file), error);
    QVERIFY(file.isEmpty());
    // The editor's own fault: it says so, and that the file is as it was.
    QVERIFY(error.startsWith(u"The editor could not write the file; nothing was changed. "_s));
}

// Creates a QCoreApplication instead of a GUI one, then runs every test slot.
QTEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
