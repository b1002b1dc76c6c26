// The formats layer on the states the emulators wrote, each step beside its
// floor: unpack beside zlib inflating the same data alone into a buffer of
// the right size (nothing, for a plain file), pack beside zlib deflating it
// alone at the same level, and locateWram on its own (its floor is nothing:
// a known position costs no search).
#include "container.h"
#include "formats.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>

using namespace Core;

namespace {

const char *const Samples[] = {
    "zsnes.zst",
    "snes9x.000",
    "retroarch-bsnes-accuracy-plain.state",
    "retroarch-bsnes-accuracy-rzip.state",
    "retroarch-bsnes-balanced-rzip.state",
    "retroarch-snes9x-plain.state",
    "retroarch-snes9x-rzip.state",
    "mednafen-snes.mc0",
    "mednafen-snes_faust.mc0",
};

QByteArray sample(const char *name)
{
    QFile file(QStringLiteral(ORBANDEL_SAMPLES "/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no sample %s\n", name);
        std::exit(1);
    }
    return file.readAll();
}

quint32 le32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

// zlib alone, told the output's size: the least any reader does.
void floorInflate(const QByteArray &file, Compression compression, QByteArray *out)
{
    if (compression == Compression::Gzip) {
        z_stream stream{};
        inflateInit2(&stream, 16 + MAX_WBITS);
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(file.constData()));
        stream.avail_in = uInt(file.size());
        stream.next_out = reinterpret_cast<Bytef *>(out->data());
        stream.avail_out = uInt(out->size());
        inflate(&stream, Z_FINISH);
        inflateEnd(&stream);
        return;
    }
    const quint32 chunkSize = le32(file.constData() + 8);
    qsizetype at = 20;
    for (qsizetype done = 0; done < out->size(); done += chunkSize) {
        const quint32 stored = le32(file.constData() + at);
        uLongf produced = uLongf(std::min<qsizetype>(chunkSize, out->size() - done));
        uncompress(reinterpret_cast<Bytef *>(out->data() + done), &produced,
                   reinterpret_cast<const Bytef *>(file.constData() + at + 4), stored);
        at += 4 + stored;
    }
}

// zlib alone, deflating at the same level into room for the worst case.
void floorDeflate(const QByteArray &content, const Container &container, QByteArray *out)
{
    if (container.compression == Compression::Gzip) {
        z_stream stream{};
        deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        out->resize(qsizetype(deflateBound(&stream, uLong(content.size()))));
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(content.constData()));
        stream.avail_in = uInt(content.size());
        stream.next_out = reinterpret_cast<Bytef *>(out->data());
        stream.avail_out = uInt(out->size());
        deflate(&stream, Z_FINISH);
        deflateEnd(&stream);
        return;
    }
    out->resize(qsizetype(compressBound(uLong(content.size()))) + 64);
    qsizetype at = 0;
    for (qsizetype done = 0; done < content.size(); done += container.rzipChunkSize) {
        const qsizetype length = std::min<qsizetype>(container.rzipChunkSize, content.size() - done);
        uLongf room = uLongf(compressBound(uLong(length)));
        if (out->size() < at + qsizetype(room))
            out->resize(at + qsizetype(room));
        compress2(reinterpret_cast<Bytef *>(out->data() + at), &room,
                  reinterpret_cast<const Bytef *>(content.constData() + done), uLong(length), Z_DEFAULT_COMPRESSION);
        at += qsizetype(room);
    }
}

void unpackState(benchmark::State &state, const char *name)
{
    const QByteArray file = sample(name);
    for (auto _ : state) {
        Unpacked unpacked = unpack(file);
        benchmark::DoNotOptimize(unpacked.content.constData());
    }
    state.SetBytesProcessed(state.iterations() * unpack(file).content.size());
}

void unpackFloor(benchmark::State &state, const char *name)
{
    const QByteArray file = sample(name);
    const Unpacked unpacked = unpack(file);
    for (auto _ : state) {
        QByteArray out(unpacked.content.size(), Qt::Uninitialized);
        if (unpacked.container.compression != Compression::None)
            floorInflate(file, unpacked.container.compression, &out);
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * unpacked.content.size());
}

void locateState(benchmark::State &state, const char *name)
{
    const QByteArray content = unpack(sample(name)).content;
    for (auto _ : state) {
        const Located located = locateWram(content);
        benchmark::DoNotOptimize(located.wramOffset);
    }
}

void packState(benchmark::State &state, const char *name)
{
    const Unpacked unpacked = unpack(sample(name));
    for (auto _ : state) {
        QByteArray file;
        pack(unpacked.content, unpacked.container, &file);
        benchmark::DoNotOptimize(file.constData());
    }
    state.SetBytesProcessed(state.iterations() * unpacked.content.size());
}

void packFloor(benchmark::State &state, const char *name)
{
    const Unpacked unpacked = unpack(sample(name));
    for (auto _ : state) {
        QByteArray file;
        if (unpacked.container.compression != Compression::None)
            floorDeflate(unpacked.content, unpacked.container, &file);
        benchmark::DoNotOptimize(file.constData());
    }
    state.SetBytesProcessed(state.iterations() * unpacked.content.size());
}

const int registered = [] {
    for (const char *name : Samples) {
        const std::string suffix = std::string("/") + name;
        benchmark::RegisterBenchmark(("unpack" + suffix).c_str(), unpackState, name)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("floor_inflate" + suffix).c_str(), unpackFloor, name)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("locate" + suffix).c_str(), locateState, name)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("pack" + suffix).c_str(), packState, name)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("floor_deflate" + suffix).c_str(), packFloor, name)
            ->Unit(benchmark::kMicrosecond);
    }
    return 0;
}();

} // namespace

BENCHMARK_MAIN();
