// Opening a save state that keeps a picture, beside its floor: `open` is
// the core's load (the counters and the picture) and the image the window
// makes of the picture; `floor` reads the same files and inflates the same
// bytes with zlib alone (bsnes's run-length packing with its own unpacker,
// which no library has), and nothing else. Each sample of
// tests/data/emulator-states that keeps a picture, as the emulator wrote
// it; RetroArch's with its thumbnail beside it.
#include "pngchunks.h"
#include "statepicture.h"

#include "core/formats/bsnesrle.h"
#include "core/formats/bytes.h"
#include "core/savestate.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QTemporaryDir>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

enum class Kind { Gzip, Mesen, Bsnes, PngBeside };

struct Sample {
    std::string label;
    QString path;
    Kind kind;
};

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// zlib's own gzip inflate into a buffer of the size the member records.
bool inflateGzip(const QByteArray &file, QByteArray *out)
{
    if (file.size() < 18)
        return false;
    out->resize(qsizetype(Core::Bytes::readLe32(file, file.size() - 4)));
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(file.constData()));
    stream.avail_in = uInt(file.size());
    stream.next_out = reinterpret_cast<Bytef *>(out->data());
    stream.avail_out = uInt(out->size());
    const int status = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

bool uncompressInto(QByteArrayView packed, qsizetype size, QByteArray *out)
{
    out->resize(size);
    uLongf length = uLongf(size);
    return uncompress(reinterpret_cast<Bytef *>(out->data()), &length,
                      reinterpret_cast<const Bytef *>(packed.data()), uLong(packed.size()))
        == Z_OK;
}

// A PNG's image data inflated: its IDAT chunks joined, into its rows of
// three bytes a pixel and their filter bytes.
bool inflatePng(const QByteArray &png, QByteArray *out)
{
    QByteArray data;
    quint32 width = 0;
    quint32 height = 0;
    for (qsizetype at = 8; png.size() - at >= 12;) {
        const quint32 length = Core::Bytes::readBe32(png, at);
        const QByteArrayView type = QByteArrayView(png).sliced(at + 4, 4);
        if (type == "IHDR") {
            width = Core::Bytes::readBe32(png, at + 8);
            height = Core::Bytes::readBe32(png, at + 12);
        } else if (type == "IDAT") {
            data.append(png.constData() + at + 8, qsizetype(length));
        }
        at += 12 + qsizetype(length);
    }
    return uncompressInto(data, qsizetype(height) * (1 + qsizetype(width) * 3), out);
}

void floorOf(benchmark::State &state, const Sample &sample)
{
    for (auto _ : state) {
        const QByteArray file = readWhole(sample.path);
        QByteArray content;
        QByteArray picture;
        bool ok = false;
        switch (sample.kind) {
        case Kind::Gzip:
            ok = inflateGzip(file, &content);
            break;
        case Kind::Mesen: {
            // The picture's zlib data from 35; the values after the header.
            const quint32 pictureSize = Core::Bytes::readLe32(file, 15);
            const quint32 pictureData = Core::Bytes::readLe32(file, 31);
            const qsizetype gameName = 35 + qsizetype(pictureData);
            const qsizetype values = gameName + 4 + qsizetype(Core::Bytes::readLe32(file, gameName));
            ok = uncompressInto(QByteArrayView(file).sliced(35, pictureData), pictureSize, &picture)
                && uncompressInto(QByteArrayView(file).sliced(values + 9),
                                  qsizetype(Core::Bytes::readLe32(file, values + 1)), &content);
            break;
        }
        case Kind::Bsnes: {
            const qsizetype serializer = Core::Bytes::readLe32(file, 4);
            ok = Core::BsnesRle::unpack(QByteArrayView(file).sliced(12, serializer), 1, 1 << 24, &content)
                    == Core::BsnesRle::Fault::None
                && Core::BsnesRle::unpack(QByteArrayView(file).sliced(12 + serializer), 2, 1 << 24, &picture)
                    == Core::BsnesRle::Fault::None;
            break;
        }
        case Kind::PngBeside:
            ok = inflatePng(readWhole(sample.path + u".png"_s), &picture);
            break;
        }
        if (!ok) {
            state.SkipWithError("the floor could not read the sample");
            return;
        }
        benchmark::DoNotOptimize(content.data());
        benchmark::DoNotOptimize(picture.data());
    }
}

// With `shown`, the pixmap the window then makes of the image as well: what
// it costs to put the picture on the screen, which the floor does not do.
void openOf(benchmark::State &state, const Sample &sample, bool shown)
{
    for (auto _ : state) {
        Core::SaveState saveState;
        const Core::Loaded loaded = saveState.load(sample.path);
        const QImage image = pictureImage(loaded.picture);
        if (!loaded.ok() || image.isNull()) {
            state.SkipWithError("the sample did not open with its picture");
            return;
        }
        benchmark::DoNotOptimize(image.constBits());
        if (shown) {
            const QPixmap pixmap = QPixmap::fromImage(image);
            benchmark::DoNotOptimize(pixmap.cacheKey());
        }
    }
}

// --- Peak memory of a picture beside a state ---

// A field of /proc/self/status in KiB, or -1.
long statusKiB(const char *field)
{
    const QByteArray status = readWhole(u"/proc/self/status"_s);
    const qsizetype at = status.indexOf(field);
    return at < 0 ? -1 : std::atol(status.constData() + at + std::strlen(field));
}

// The resident memory that opening `state` with its picture, and making the
// pixmap the window shows, adds at its peak, and what it holds after; KiB.
// The kernel's high-water mark is reset first (Linux: 5 to clear_refs).
bool peakOfOpening(const QString &state, long *peak, long *held)
{
    if (const int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC); fd >= 0) {
        const bool reset = ::write(fd, "5", 1) == 1;
        ::close(fd);
        if (!reset)
            return false;
    }
    const long baseline = statusKiB("VmHWM:");
    Core::SaveState document;
    const Core::Loaded loaded = document.load(state);
    const QPixmap pixmap = QPixmap::fromImage(pictureImage(loaded.picture));
    *peak = statusKiB("VmHWM:") - baseline;
    *held = statusKiB("VmRSS:") - baseline;
    return loaded.ok() && !pixmap.isNull();
}

// --peak: RetroArch's thumbnail beside its state as RetroArch wrote it, and
// the same with 40 compressed text chunks, each of 7.8 MB of text inflated.
int peakOfTextChunks()
{
    QTemporaryDir dir;
    const QString from = QStringLiteral(ORBANDEL_SAMPLES "/retroarch-thumbnail.state");
    const QByteArray png = readWhole(from + u".png"_s);
    const struct {
        const char *label;
        QByteArray png;
    } cases[]{
        {"thumbnail as written", png},
        {"with 40 text chunks of 7.8 MB", PngChunks::withTextChunks(png, 40, 7800 * 1000)},
    };
    // Once unmeasured, so that the libraries a first picture loads (libpng's
    // plugin, the offscreen platform's) count for neither.
    const QString warm = dir.filePath(u"warm.state"_s);
    long ignored = 0;
    if (!QFile::copy(from, warm) || !QFile::copy(from + u".png"_s, warm + u".png"_s)
        || !peakOfOpening(warm, &ignored, &ignored)) {
        std::fprintf(stderr, "Cannot open the sample with its picture.\n");
        return 1;
    }
    std::printf("  %-34s %10s %10s %10s\n", "picture beside the state", "file KiB", "peak KiB", "held KiB");
    int i = 0;
    for (const auto &picture : cases) {
        const QString state = dir.filePath(u"slot%1.state"_s.arg(++i));
        QFile beside(state + u".png"_s);
        long peak = 0;
        long held = 0;
        if (!QFile::copy(from, state) || !beside.open(QIODevice::WriteOnly)
            || beside.write(picture.png) != picture.png.size() || (beside.close(), !peakOfOpening(state, &peak, &held))) {
            std::fprintf(stderr, "Cannot open %s with its picture.\n", picture.label);
            return 1;
        }
        std::printf("  %-34s %10lld %10ld %10ld\n", picture.label, static_cast<long long>(picture.png.size() / 1024),
                    peak, held);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication::setAttribute(Qt::AA_Use96Dpi);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--peak") == 0)
        return peakOfTextChunks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    QTemporaryDir dir;
    const struct {
        const char *file;
        Kind kind;
    } files[]{
        {"mesen2.mss", Kind::Mesen},
        {"mednafen-snes.mc0", Kind::Gzip},
        {"mednafen-snes_faust.mc0", Kind::Gzip},
        {"snes9x.000", Kind::Gzip},
        {"bsnes-slot1.bst", Kind::Bsnes},
        {"retroarch-thumbnail.state", Kind::PngBeside},
    };
    std::vector<Sample> samples;
    for (const auto &file : files) {
        const QString name = QString::fromLatin1(file.file);
        const QString from = QStringLiteral(ORBANDEL_SAMPLES "/") + name;
        if (!QFile::copy(from, dir.filePath(name))
            || (file.kind == Kind::PngBeside && !QFile::copy(from + u".png"_s, dir.filePath(name + u".png"_s)))) {
            std::fprintf(stderr, "Cannot copy %s.\n", file.file);
            return 1;
        }
        samples.push_back({file.file, dir.filePath(name), file.kind});
    }
    for (const Sample &sample : samples) {
        benchmark::RegisterBenchmark(("floor/" + sample.label).c_str(), floorOf, sample)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("open/" + sample.label).c_str(), openOf, sample, false)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("shown/" + sample.label).c_str(), openOf, sample, true)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
