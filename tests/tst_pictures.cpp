// The picture a save state keeps of the moment it was made (or RetroArch
// keeps beside it), read from the states the emulators wrote
// (data/emulator-states/README.md) and set against what the emulators
// themselves showed; a picture that is damaged or missing, which still
// opens the counters, with the editor's own picture shown; and the real
// window showing a picture whole, at its own size or in whole steps larger.
#include "emulatorstates.h"
#include "fixture.h"
#include "pngchunks.h"
#include "statepicture.h"
#include "windowundertest.h"

#include "core/formats/bsnesrle.h"
#include "core/formats/bytes.h"
#include "core/formats/formats.h"
#include "core/savestate.h"

#include <QAccessible>
#include <QBuffer>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include <zlib.h>

using namespace Qt::StringLiterals;
using namespace EmulatorStates;
using Core::PixelLayout;

namespace {

// What the test cartridge left in a state, as the fields show it: the build
// bsnes ran stored other counters.
Texts cartridgeTexts(const QString &name)
{
    if (name.endsWith(u".bst"_s) || name.endsWith(u".bsz"_s))
        return {u"5"_s, u"12"_s, u"2"_s, u"30"_s};
    return {u"3"_s, u"7"_s, u"1"_s, u"15"_s};
}

// What a picture is checked against.
enum class Reference {
    None,           // there is none
    MesenOwn,       // the very picture Mesen 2 showed of the state (mesen2-preview.png)
    CartridgeLine,  // the cartridge's line of counters where Mesen 2 showed it, 7 lines higher
    // The line of counters where bsnes's frame has it, one line lower than
    // Mesen 2's (bsnes keeps 240 lines), on the cartridge's blue, which
    // bsnes keeps in bits 0 to 4 (red in 10 to 14).
    BsnesLine,
    Black,          // all black, as RetroArch's thumbnail without a video driver is
    Beside,         // the PNG file put beside the state, as Qt reads it
};

QImage mesenOwn()
{
    return QImage::fromData(sample(u"mesen2-preview.png"_s), "PNG");
}

// The bright pixels of `image` (the cartridge's white digits) in its rows
// from `top` on, `rows` of them, counted from that row.
QList<QPoint> brightPixels(const QImage &image, int top, int rows)
{
    QList<QPoint> bright;
    for (int y = top; y < top + rows && y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGreen(image.pixel(x, y)) > 128)
                bright << QPoint(x, y - top);
        }
    }
    return bright;
}

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A PNG's chunk after the signature, at `at`, given a new CRC after its data changed.
void fixCrc(QByteArray &png, qsizetype at)
{
    const quint32 length = Core::Bytes::readBe32(png, at);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(png.constData() + at + 4), uInt(4 + length));
    for (int i = 0; i < 4; ++i)
        png[at + 8 + qsizetype(length) + i] = char(crc >> (24 - 8 * i) & 0xff);
}

void putLe32(QByteArray &bytes, qsizetype at, quint32 value)
{
    Core::Bytes::putLe32(&bytes, at, value);
}

// A gzip state with its content changed by `change`.
QByteArray regzipped(const QByteArray &file, const std::function<void(QByteArray &)> &change)
{
    QByteArray content = Core::unpack(file).content;
    change(content);
    return gzipWithZlib(content);
}

// Where a Snes9x snapshot's block SHO begins: its width, height and flag.
qsizetype shotAt(const QByteArray &content)
{
    return content.indexOf("SHO:734213:") + 11;
}

// The picture beside a state: none, a file's bytes, or something that is
// no file.
enum class Beside { None, Bytes, Folder, Fifo };
// The emulators' own pixels, as the core reads them.
enum class Source { MesenWords, BsnesRuns, MednafenBytes, Snes9xBytes };

} // namespace

class TestPictures : public QObject, private WindowUnderTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void samples_data();
    void samples();
    void damagedPictureOpensCounters_data();
    void damagedPictureOpensCounters();
    void windowShowsPicture_data();
    void windowShowsPicture();
    void layouts_data();
    void layouts();
    void scale_data();
    void scale();

private:
    QString put(const QString &name, const QByteArray &bytes);
    QLabel *picture() const { return m_window->findChild<QLabel *>(u"picture"_s); }
    // Whether the window shows the editor's own picture.
    bool showsArt() const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPictures::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    openWindow();
}

void TestPictures::cleanup()
{
    closeWindow();
}

QString TestPictures::put(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(name);
    if (!Fixture::write(path, bytes))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

bool TestPictures::showsArt() const
{
    return picture()->hasScaledContents()
        && picture()->pixmap().toImage() == QImage(u":/assets/picture.png"_s).convertToFormat(
               picture()->pixmap().toImage().format());
}

void TestPictures::samples_data()
{
    QTest::addColumn<QString>("sampleName");
    QTest::addColumn<QString>("stateName");  // as the test names the file
    QTest::addColumn<QString>("besideName"); // a PNG put beside it, or none
    QTest::addColumn<QByteArray>("beside");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Reference>("reference");

    const auto row = [](const char *name, const char *sample, PixelLayout layout, QSize size, Reference reference) {
        QTest::newRow(name) << QString::fromLatin1(sample) << QString::fromLatin1(sample) << QString()
                            << QByteArray() << int(layout) << size << reference;
    };
    row("Mesen 2", "mesen2.mss", PixelLayout::Rgb32, {256, 239}, Reference::MesenOwn);
    row("Mednafen snes", "mednafen-snes.mc0", PixelLayout::Rgb888, {256, 224}, Reference::CartridgeLine);
    row("Mednafen snes_faust", "mednafen-snes_faust.mc0", PixelLayout::Rgb888, {256, 224},
        Reference::CartridgeLine);
    row("Snes9x", "snes9x.000", PixelLayout::Rgb32, {256, 224}, Reference::CartridgeLine);
    row("bsnes, a loose state", "bsnes-slot1.bst", PixelLayout::Rgb32, {256, 240}, Reference::BsnesLine);
    row("bsnes, its archive", "bsnes.bsz", PixelLayout::Rgb32, {256, 240}, Reference::BsnesLine);
    row("ZSNES", "zsnes.zst", PixelLayout::None, {}, Reference::None);
    row("RetroArch Snes9x, no thumbnail", "retroarch-snes9x-plain.state", PixelLayout::None, {}, Reference::None);
    row("RetroArch bsnes 115.1, no thumbnail", "retroarch-bsnes115-rzip.state", PixelLayout::None, {},
        Reference::None);

    // RetroArch's own thumbnail beside the state it was saved with.
    QTest::newRow("RetroArch, its own thumbnail")
        << u"retroarch-thumbnail.state"_s << u"retroarch-thumbnail.state"_s << u"retroarch-thumbnail.state.png"_s
        << sample(u"retroarch-thumbnail.state.png"_s) << int(PixelLayout::PngFile) << QSize(512, 224)
        << Reference::Black;
    // The name RetroArch gives a slot's thumbnail: the state's own, and ".png".
    const QByteArray thumbnail = sample(u"mesen2-preview.png"_s);
    const struct {
        const char *name;
        const char *state;
        const char *beside;
        bool taken;
    } names[]{
        {"RetroArch slot 3", "game.state3", "game.state3.png", true},
        {"RetroArch slot 0", "game.state", "game.state.png", true},
        {"RetroArch, saved on quitting", "game.state.auto", "game.state.auto.png", true},
        {"RetroArch, a picture named after the game", "game.state3", "game.png", false},
        {"RetroArch, another slot's picture", "game.state3", "game.state2.png", false},
    };
    for (const auto &name : names) {
        QTest::newRow(name.name) << u"retroarch-snes9x-rzip.state"_s << QString::fromLatin1(name.state)
                                 << QString::fromLatin1(name.beside) << thumbnail
                                 << int(name.taken ? PixelLayout::PngFile : PixelLayout::None)
                                 << (name.taken ? QSize(256, 239) : QSize())
                                 << (name.taken ? Reference::Beside : Reference::None);
    }
    // Only RetroArch keeps its picture beside the state.
    QTest::newRow("Mednafen, a PNG beside") << u"mednafen-snes.mc0"_s << u"game.mc0"_s << u"game.mc0.png"_s
                                            << pngOf(QImage(8, 8, QImage::Format_RGB32)) << int(PixelLayout::Rgb888)
                                            << QSize(256, 224) << Reference::CartridgeLine;
}

// The core reads each emulator's picture as it keeps it, and the window's
// image of it is what the emulator showed.
void TestPictures::samples()
{
    QFETCH(QString, sampleName);
    QFETCH(QString, stateName);
    QFETCH(QString, besideName);
    QFETCH(QByteArray, beside);
    QFETCH(int, layout);
    QFETCH(QSize, size);
    QFETCH(Reference, reference);

    const QString path = put(stateName, sample(sampleName));
    if (!besideName.isEmpty())
        put(besideName, beside);
    Core::SaveState state;
    const Core::Loaded loaded = state.load(path);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error));
    QCOMPARE(int(loaded.picture.layout), layout);
    const QImage image = pictureImage(loaded.picture);
    QCOMPARE(image.isNull() ? QSize() : image.size(), size);

    const QImage own = mesenOwn();
    switch (reference) {
    case Reference::None:
        QVERIFY(image.isNull());
        break;
    case Reference::MesenOwn:
        QCOMPARE(image.convertToFormat(QImage::Format_RGB32), own.convertToFormat(QImage::Format_RGB32));
        break;
    case Reference::CartridgeLine: {
        // The digits where Mesen 2 showed them, in the rows these emulators
        // keep (Snes9x's message about its screenshot lies below them).
        const QList<QPoint> digits = brightPixels(image, 0, 180);
        QCOMPARE(digits.size(), 154);
        QCOMPARE(digits, brightPixels(own, 7, 180));
        // The background is the cartridge's blue, each emulator's own shade.
        const QRgb background = image.pixel(0, 0);
        QVERIFY(qRed(background) == 0 && qGreen(background) == 0 && qBlue(background) >= 0x50);
        break;
    }
    case Reference::BsnesLine: {
        // Its own counters (04 0C 1E 02 02), in the rows and from the
        // column where Mesen 2 drew the cartridge's, a line lower.
        const QList<QPoint> digits = brightPixels(image, 0, image.height());
        const QList<QPoint> mesens = brightPixels(own, 0, own.height());
        const auto rows = [](const QList<QPoint> &points) {
            const auto [top, bottom] = std::minmax_element(points.begin(), points.end(),
                                                           [](QPoint a, QPoint b) { return a.y() < b.y(); });
            const auto left = std::min_element(points.begin(), points.end(),
                                               [](QPoint a, QPoint b) { return a.x() < b.x(); });
            return QList<int>{top->y(), bottom->y(), left->x()};
        };
        QCOMPARE(rows(digits), (QList<int>{rows(mesens)[0] + 1, rows(mesens)[1] + 1, rows(mesens)[2]}));
        QCOMPARE(image.pixel(0, 0) & 0xffffff, 0u);
        // Blue, as every other emulator shows the cartridge's background;
        // read with red and blue the other way round, it would be red.
        QCOMPARE(image.pixel(0, 120) & 0xffffff, 0x000052u);
        break;
    }
    case Reference::Black:
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(image.pixel(x, y) & 0xffffff, 0u);
        }
        break;
    case Reference::Beside:
        QCOMPARE(image.convertToFormat(QImage::Format_RGB32),
                 QImage::fromData(beside, "PNG").convertToFormat(QImage::Format_RGB32));
        break;
    }
}

void TestPictures::damagedPictureOpensCounters_data()
{
    QTest::addColumn<QString>("stateName");
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<Beside>("beside");
    QTest::addColumn<QByteArray>("besideBytes");
    QTest::addColumn<QString>("status");

    // Mesen 2's picture: its size at 15, width at 19, height at 23, the
    // size of its zlib data at 31, the data from 35.
    const QByteArray mesen = sample(u"mesen2.mss"_s);
    const QString mesenStatus = u"Mesen 2 (SNES), compressed (zlib)"_s;
    const quint32 packed = Core::Bytes::readLe32(mesen, 31);
    QByteArray damagedData = mesen;
    for (qsizetype i = 40; i < 60; ++i)
        damagedData[i] = char(~damagedData[i]);
    QByteArray wrongChecksum = mesen;
    wrongChecksum[35 + qsizetype(packed) - 1] = char(wrongChecksum[35 + qsizetype(packed) - 1] ^ 1);
    QByteArray wrongWidth = mesen;
    putLe32(wrongWidth, 19, 255);
    QByteArray tooWide = mesen;
    putLe32(tooWide, 19, 100000);
    putLe32(tooWide, 15, 100000 * 239 * 2);
    QByteArray noHeight = mesen;
    putLe32(noHeight, 23, 0);
    putLe32(noHeight, 15, 0);
    const auto row = [](const char *name, const char *stateName, const QByteArray &state, const QString &status) {
        QTest::newRow(name) << QString::fromLatin1(stateName) << state << Beside::None << QByteArray() << status;
    };
    row("Mesen 2: its picture's data damaged", "slot.mss", damagedData, mesenStatus);
    row("Mesen 2: its picture's checksum wrong", "slot.mss", wrongChecksum, mesenStatus);
    row("Mesen 2: its picture's size not its width by its height", "slot.mss", wrongWidth, mesenStatus);
    row("Mesen 2: a picture 100000 pixels wide", "slot.mss", tooWide, mesenStatus);
    row("Mesen 2: a picture 0 pixels high", "slot.mss", noHeight, mesenStatus);

    // Mednafen's preview: one row as long as the picture, which no screen has.
    row("Mednafen: a preview 57344 pixels wide", "slot.mc0",
        regzipped(sample(u"mednafen-snes.mc0"_s),
                  [](QByteArray &content) {
                      putLe32(content, 24, 256 * 224);
                      putLe32(content, 28, 1);
                  }),
        u"Mednafen (snes), compressed (gzip)"_s);

    // Snes9x's screenshot: big-endian width and height at the block's start.
    const QByteArray snes9x = sample(u"snes9x.000"_s);
    row("Snes9x: a screenshot larger than its block", "slot.000", regzipped(snes9x, [](QByteArray &content) {
            const qsizetype at = shotAt(content);
            content[at] = char(0x02); // 512 wide
            content[at + 2] = char(0x01);
            content[at + 3] = char(0xdf); // 479 high
        }), u"Snes9x, compressed (gzip)"_s);
    row("Snes9x: a screenshot 0 pixels wide", "slot.000", regzipped(snes9x, [](QByteArray &content) {
            const qsizetype at = shotAt(content);
            content[at] = content[at + 1] = 0;
        }), u"Snes9x, compressed (gzip)"_s);

    // bsnes's preview: its packed size at 8, the preview last; packed, it
    // begins with its unpacked size (u64).
    const QByteArray bsnes = sample(u"bsnes-slot1.bst"_s);
    const qsizetype previewAt = bsnes.size() - qsizetype(Core::Bytes::readLe32(bsnes, 8));
    QByteArray wrongPreviewSize = bsnes;
    putLe32(wrongPreviewSize, previewAt, 256 * 240 * 2 - 2);
    QByteArray noPreview = bsnes.first(previewAt);
    putLe32(noPreview, 8, 0);
    row("bsnes: its preview's size not 256 by 240", "slot.bst", wrongPreviewSize, u"bsnes 115.1, compressed (RLE)"_s);
    // As bsnes writes a state saved before the first frame.
    row("bsnes: no preview", "slot.bst", noPreview, u"bsnes 115.1, compressed (RLE)"_s);

    // RetroArch's thumbnail beside its state.
    const QByteArray retroArch = sample(u"retroarch-snes9x-rzip.state"_s);
    const QString retroArchStatus = u"RetroArch (Snes9x), compressed (RZIP)"_s;
    const QByteArray png = sample(u"mesen2-preview.png"_s);
    QByteArray huge = png; // IHDR: its width and height at 16 and 20
    huge[16] = huge[17] = huge[20] = huge[21] = char(0x01);
    fixCrc(huge, 8);
    QByteArray damagedPixels = png;
    const qsizetype idat = damagedPixels.indexOf("IDAT");
    for (qsizetype i = idat + 8; i < idat + 40 && i < damagedPixels.size() - 12; ++i)
        damagedPixels[i] = char(damagedPixels[i] ^ 0x5a);
    fixCrc(damagedPixels, idat - 4);
    const auto beside = [&](const char *name, Beside kind, const QByteArray &bytes) {
        QTest::newRow(name) << u"slot.state3"_s << retroArch << kind << bytes << retroArchStatus;
    };
    beside("RetroArch: not a PNG", Beside::Bytes, "Not a picture at all.\n");
    beside("RetroArch: an empty file", Beside::Bytes, QByteArray());
    beside("RetroArch: its PNG cut in half", Beside::Bytes, png.first(png.size() / 2));
    beside("RetroArch: its PNG without its last byte", Beside::Bytes, png.chopped(1));
    beside("RetroArch: its PNG with a byte after its end", Beside::Bytes, png + '\0');
    beside("RetroArch: its PNG's pixels damaged", Beside::Bytes, damagedPixels);
    beside("RetroArch: a PNG of 65793 by 65793 pixels", Beside::Bytes, huge);
    beside("RetroArch: a folder of the PNG's name", Beside::Folder, QByteArray());
#ifdef Q_OS_UNIX
    beside("RetroArch: a FIFO of the PNG's name", Beside::Fifo, QByteArray());
#endif
}

// Through the real window: the counters open as ever, nothing is said, the
// editor's own picture shows, and the status bar names what was found.
void TestPictures::damagedPictureOpensCounters()
{
    QFETCH(QString, stateName);
    QFETCH(QByteArray, state);
    QFETCH(Beside, beside);
    QFETCH(QByteArray, besideBytes);
    QFETCH(QString, status);

    // A state with a picture first, so that the art must come back.
    m_window->openFile(put(u"before.mss"_s, sample(u"mesen2.mss"_s)));
    QVERIFY(!showsArt());

    const QString path = put(stateName, state);
    const QString picturePath = path + u".png"_s;
    switch (beside) {
    case Beside::None:
        break;
    case Beside::Bytes:
        put(stateName + u".png"_s, besideBytes);
        break;
    case Beside::Folder:
        QVERIFY(QDir().mkdir(picturePath));
        break;
    case Beside::Fifo:
#ifdef Q_OS_UNIX
        QCOMPARE(mkfifo(QFile::encodeName(picturePath).constData(), 0600), 0);
#endif
        break;
    }
    m_window->openFile(path);
    QCOMPARE(m_prompts->warnings, QStringList());
    QCOMPARE(m_window->saveState().path(), path);
    QCOMPARE(texts(), cartridgeTexts(stateName));
    QVERIFY(showsArt());
    QCOMPARE(m_window->findChild<QLabel *>(u"documentStatus"_s)->text(), status);
    QCOMPARE(picture()->accessibleName(), u"Picture"_s);
    QCOMPARE(picture()->accessibleDescription(),
             u"The editor's picture: the open save state keeps no picture that can be shown."_s);

    // And it saves as ever.
    QTest::keyClicks(field("coinsField"), u"\b\b42"_s);
    action("saveAction")->trigger();
    QCOMPARE(m_prompts->warnings, QStringList());
    Core::SaveState again;
    QCOMPARE(again.load(path).counters[std::size_t(Core::Counter::Coins)], quint8(42));
}

void TestPictures::windowShowsPicture_data()
{
    QTest::addColumn<QString>("sampleName");
    QTest::addColumn<QByteArray>("beside"); // a PNG beside, or none
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("status");

    QTest::newRow("Mesen 2") << u"mesen2.mss"_s << QByteArray() << QSize(256, 239) << 1
                             << u"Mesen 2 (SNES), compressed (zlib)"_s;
    QTest::newRow("Mednafen snes") << u"mednafen-snes.mc0"_s << QByteArray() << QSize(256, 224) << 1
                                   << u"Mednafen (snes), compressed (gzip)"_s;
    QTest::newRow("Mednafen snes_faust") << u"mednafen-snes_faust.mc0"_s << QByteArray() << QSize(256, 224) << 1
                                         << u"Mednafen (snes_faust), compressed (gzip)"_s;
    QTest::newRow("Snes9x") << u"snes9x.000"_s << QByteArray() << QSize(256, 224) << 1
                            << u"Snes9x, compressed (gzip)"_s;
    QTest::newRow("bsnes") << u"bsnes-slot1.bst"_s << QByteArray() << QSize(256, 240) << 1
                           << u"bsnes 115.1, compressed (RLE)"_s;
    QTest::newRow("RetroArch's own thumbnail") << u"retroarch-thumbnail.state"_s
                                               << sample(u"retroarch-thumbnail.state.png"_s) << QSize(512, 224) << 1
                                               << u"RetroArch (bsnes-mercury accuracy), not compressed"_s;
    // Each text chunk would inflate to 4 MiB; none is inflated.
    QTest::newRow("RetroArch's thumbnail with text and a colour profile")
        << u"retroarch-thumbnail.state"_s
        << PngChunks::withTextChunks(sample(u"retroarch-thumbnail.state.png"_s), 8, 4 * 1024 * 1024) << QSize(512, 224)
        << 1 << u"RetroArch (bsnes-mercury accuracy), not compressed"_s;
    // A small picture is shown as many times its size as fits the drawing's
    // area (112 by 152 pixels at 96 dpi), in whole steps.
    QImage small(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x)
            small.setPixel(x, y, qRgb(x * 6, y * 8, (x + y) % 2 ? 255 : 0));
    }
    QTest::newRow("RetroArch, a small thumbnail") << u"retroarch-bsnes115-rzip.state"_s << pngOf(small)
                                                  << QSize(40, 30) << 2
                                                  << u"RetroArch (bsnes 115.1), compressed (RZIP)"_s;
}

// The picture whole, each of its pixels a square of scale × scale pixels;
// the window grows to hold it and shrinks back for a state without one.
void TestPictures::windowShowsPicture()
{
    QFETCH(QString, sampleName);
    QFETCH(QByteArray, beside);
    QFETCH(QSize, size);
    QFETCH(int, scale);
    QFETCH(QString, status);

    const QSize drawnClient = m_window->centralWidget()->size();
    const QRect drawnPicture = picture()->geometry();
    const QString path = put(sampleName, sample(sampleName));
    if (!beside.isEmpty())
        put(sampleName + u".png"_s, beside);
    m_window->openFile(path);
    QCOMPARE(m_prompts->warnings, QStringList());
    QCOMPARE(texts(), cartridgeTexts(sampleName));
    QCOMPARE(m_window->findChild<QLabel *>(u"documentStatus"_s)->text(), status);

    Core::SaveState state;
    const Core::Picture kept = state.load(path).picture;
    const QImage image = pictureImage(kept).convertToFormat(QImage::Format_RGB32);
    // Of a PNG, only what makes the pixels is handed on.
    if (kept.layout == Core::PixelLayout::PngFile) {
        for (const QByteArray &type : PngChunks::chunkTypes(kept.bytes))
            QVERIFY2(QByteArrayList({"IHDR", "PLTE", "tRNS", "IDAT", "IEND"}).contains(type), type.constData());
    }
    const QImage shown = picture()->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), size * scale);
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != image.pixel(x / scale, y / scale))
                QFAIL(qPrintable(u"pixel %1, %2 is not the picture's"_s.arg(x).arg(y)));
        }
    }
    QVERIFY(!picture()->hasScaledContents());
    // Whole, inside the window, and the fields where they were.
    const QRect area = picture()->geometry();
    QCOMPARE(area.topLeft(), drawnPicture.topLeft());
    QCOMPARE(area.size(), drawnPicture.size().expandedTo(shown.size()));
    QVERIFY(QRect(QPoint(), m_window->centralWidget()->size()).contains(area));
    QVERIFY(area.left() > field("livesField")->geometry().right());
    QCOMPARE(picture()->accessibleName(), u"Save state's picture"_s);
    QCOMPARE(picture()->accessibleDescription(),
             u"The picture of the moment the %1 save state was made, %2 by %3 pixels."_s.arg(
                 status.section(u", "_s, 0, 0))
                 .arg(size.width())
                 .arg(size.height()));
    QCOMPARE(QAccessible::queryAccessibleInterface(picture())->text(QAccessible::Name), u"Save state's picture"_s);

    // A state without a picture: the drawing's own, and its size.
    m_window->openFile(put(u"level 1.zst"_s, Fixture::saveState()));
    QVERIFY(showsArt());
    QCOMPARE(picture()->geometry(), drawnPicture);
    QCOMPARE(m_window->centralWidget()->size(), drawnClient);
}

void TestPictures::layouts_data()
{
    QTest::addColumn<Source>("source");
    QTest::addColumn<QByteArray>("pixels");
    QTest::addColumn<QList<QRgb>>("expected");

    // Two pixels a row, two rows, after two bytes the picture does not
    // hold; words little-endian.
    const auto words = [](std::initializer_list<quint16> values) {
        QByteArray bytes("..");
        for (quint16 value : values)
            bytes.append(char(value & 0xff)).append(char(value >> 8));
        return bytes;
    };
    // bsnes's packed as bsnes packs them, after the same two bytes.
    const auto packed = [&](std::initializer_list<quint16> values) {
        return ".." + Core::BsnesRle::pack(words(values).sliced(2), 2);
    };
    const QList<QRgb> redGreenBlueWhite{0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff};
    QTest::newRow("Mesen 2's words: red low")
        << Source::MesenWords << words({0x001f, 0x03e0, 0x7c00, 0x7fff}) << redGreenBlueWhite;
    QTest::newRow("Mesen 2's words, one short") << Source::MesenWords << words({0x001f, 0x03e0, 0x7c00}).chopped(1)
                                                << QList<QRgb>();
    QTest::newRow("bsnes's words: blue low, literal")
        << Source::BsnesRuns << packed({0x7c00, 0x03e0, 0x001f, 0x7fff}) << redGreenBlueWhite;
    // The unused top bit changes nothing.
    QTest::newRow("bsnes's words, the top bit set")
        << Source::BsnesRuns << packed({0xfc00, 0x83e0, 0x801f, 0xffff}) << redGreenBlueWhite;
    // Each step of five bits widened evenly: 1 is 8, 16 is 132, 30 is 247;
    // a word repeated is one run.
    QTest::newRow("bsnes's words, between, then one repeated")
        << Source::BsnesRuns << packed({1 << 10 | 16 << 5 | 30, 0x8000, 0x8000, 0x8000})
        << QList<QRgb>{0xff0884f7, 0xff000000, 0xff000000, 0xff000000};
    QTest::newRow("bsnes's words, all one run")
        << Source::BsnesRuns << packed({0x801f, 0x801f, 0x801f, 0x801f})
        << QList<QRgb>{0xff0000ff, 0xff0000ff, 0xff0000ff, 0xff0000ff};
    // Runs that end before the size they give, or go on after it, or give
    // another size: no picture.
    QTest::newRow("bsnes's words, their runs cut short")
        << Source::BsnesRuns << packed({0x7c00, 0x03e0, 0x001f, 0x7fff}).chopped(1) << QList<QRgb>();
    QTest::newRow("bsnes's words, a run after the last")
        << Source::BsnesRuns << packed({0x7c00, 0x03e0, 0x001f, 0x7fff}) + "\x80\x00\x00" << QList<QRgb>();
    QTest::newRow("bsnes's words, a picture of another size")
        << Source::BsnesRuns << packed({0x7c00, 0x03e0, 0x001f, 0x7fff, 0, 0}) << QList<QRgb>();
    QTest::newRow("Mednafen's bytes") << Source::MednafenBytes
                                      << QByteArray("..\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff", 14)
                                      << redGreenBlueWhite;
    QTest::newRow("Mednafen's bytes, one short")
        << Source::MednafenBytes << QByteArray("..\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff", 13)
        << QList<QRgb>();
    QTest::newRow("Snes9x's bytes, 0 to 31")
        << Source::Snes9xBytes << QByteArray("..\x1f\x00\x00\x00\x1f\x00\x00\x00\x1f\x1f\x1f\x1f", 14)
        << redGreenBlueWhite;
}

// Read by the core, then as the window shows them: scaled, then made a
// pixmap. Whatever the emulator's pixels, the window gets one of its plain
// layouts.
void TestPictures::layouts()
{
    QFETCH(Source, source);
    QFETCH(QByteArray, pixels);
    QFETCH(QList<QRgb>, expected);

    const QByteArrayView after = QByteArrayView(pixels).sliced(2);
    Core::Picture picture;
    switch (source) {
    case Source::MesenWords:
        picture = Core::pictureOf555(Core::Order555::RedLow, 2, 2, after);
        break;
    case Source::BsnesRuns:
        picture = Core::BsnesRle::picture(after, 2, 2);
        break;
    case Source::MednafenBytes:
        picture = Core::pictureOfRgb888(2, 2, pixels, 2);
        break;
    case Source::Snes9xBytes:
        picture = Core::pictureOfBytes555(2, 2, after);
        break;
    }
    if (expected.isEmpty()) {
        QVERIFY(picture.isNull());
        return;
    }
    QVERIFY(picture.layout == PixelLayout::Rgb32 || picture.layout == PixelLayout::Rgb888);
    const QImage image = pictureImage(picture);
    QCOMPARE(image.size(), QSize(2, 2));
    const QImage shown = QPixmap::fromImage(scaledPicture(image, 3)).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(6, 6));
    for (int i = 0; i < 4; ++i) {
        const int x = i % 2 * 3;
        const int y = i / 2 * 3;
        QCOMPARE(image.pixel(x / 3, y / 3), expected[i]);
        QCOMPARE(shown.pixel(x, y), expected[i]);
        QCOMPARE(shown.pixel(x + 2, y + 2), expected[i]);
    }
}

void TestPictures::scale_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("room");
    QTest::addColumn<int>("scale");

    QTest::newRow("larger than the room") << QSize(256, 239) << QSize(112, 152) << 1;
    QTest::newRow("wider than the room") << QSize(120, 10) << QSize(112, 152) << 1;
    QTest::newRow("fits once exactly") << QSize(112, 152) << QSize(112, 152) << 1;
    QTest::newRow("fits twice across, five times down") << QSize(40, 30) << QSize(112, 152) << 2;
    QTest::newRow("fits three times") << QSize(37, 50) << QSize(112, 152) << 3;
    QTest::newRow("one pixel") << QSize(1, 1) << QSize(112, 152) << 112;
    QTest::newRow("empty") << QSize() << QSize(112, 152) << 1;
}

void TestPictures::scale()
{
    QFETCH(QSize, size);
    QFETCH(QSize, room);
    QFETCH(int, scale);
    QCOMPARE(pictureScale(size, room), scale);
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
