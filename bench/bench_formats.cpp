// The formats layer on the states the emulators wrote, each step beside its
// floor: unpack beside zlib inflating the same data alone into a buffer of
// the right size (nothing, for a plain file), pack beside zlib deflating it
// alone at the same level, and locateWram on its own (its floor is nothing:
// a known position costs no search). bsnes's own state is packed with
// bsnes's run-length packing, not zlib: its floors are bsnesfloor.h's loops.
#include "core/formats/compression.h"
#include "core/formats/formats.h"
#include "bsnesfloor.h"
#include "zlibfloor.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

using namespace Core;

namespace {

const char *const Samples[] = {
    "zsnes.zst",
    "snes9x.000",
    "retroarch-bsnes-accuracy-plain.state",
    "retroarch-bsnes-accuracy-rzip.state",
    "retroarch-bsnes-balanced-plain.state",
    "retroarch-bsnes-balanced-rzip.state",
    "retroarch-bsnes-performance-rzip.state",
    "retroarch-snes9x-plain.state",
    "retroarch-snes9x-rzip.state",
    "mednafen-snes.mc0",
    "mednafen-snes_faust.mc0",
    "retroarch-bsnes115-plain.state",
    "retroarch-bsnes115-rzip.state",
    "mesen2.mss",
    "bsnes-slot1.bst",
};

bool isBsnes(const QByteArray &bytes)
{
    // The length check comes first, so a file shorter than four bytes is never read past its end
    // and counts as not bsnes.
    return bytes.size() >= 4 && BsnesFloor::le32(bytes.constData()) == BsnesFloor::Signature;
}

// Runs before any timing loop; a missing sample ends the whole program with status 1 instead of
// skipping one benchmark, so a run never reports a partial set.
QByteArray sample(const char *name)
{
    QFile file(QStringLiteral(ORBANDEL_SAMPLES "/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no sample %s\n", name);
        std::exit(1);
    }
    return file.readAll();
}

void unpackState(benchmark::State &state, const char *name)
{
    // The file is read once outside the loop, so only the unpacking is timed, not the disk.
    const QByteArray file = sample(name);
    for (auto _ : state) {
        Unpacked unpacked = unpack(file);
        benchmark::DoNotOptimize(unpacked.content.constData());
    }
    // Throughput counts the decompressed content, the same measure unpackFloor and the pack
    // benchmarks use, so their rates compare directly; this extra unpack runs after timing ends.
    state.SetBytesProcessed(state.iterations() * unpack(file).content.size());
}

void unpackFloor(benchmark::State &state, const char *name)
{
    const QByteArray file = sample(name);
    const Unpacked unpacked = unpack(file);
    // The signature is tested on the raw file here, because a bsnes state is not zlib-packed and
    // unpack leaves it as it is; packFloor tests the unpacked content instead.
    if (isBsnes(file)) {
        for (auto _ : state) {
            QByteArray serializer;
            BsnesFloor::unpackSerializer(file.constData(), file.size(), &serializer);
            benchmark::DoNotOptimize(serializer.constData());
        }
        state.SetBytesProcessed(state.iterations() * unpacked.content.size());
        return;
    }
    for (auto _ : state) {
        // The output buffer is allocated each iteration, as unpack must allocate its own result;
        // for a plain file, with Packing::None, this allocation is all the floor does.
        QByteArray out(unpacked.content.size(), Qt::Uninitialized);
        // The container is worked out inside the loop, so the floor also pays for choosing how the
        // file is packed.
        if (const ZlibFloor::Container container = ZlibFloor::containerOf(unpacked);
            container.packing != ZlibFloor::Packing::None)
            ZlibFloor::inflateInto(file, container.packing, out.data(), out.size());
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * unpacked.content.size());
}

void locateState(benchmark::State &state, const char *name)
{
    const QByteArray content = unpack(sample(name)).content;
    // Only time is reported here: no bytes processed are set, since the search cost need not
    // follow the content size.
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
        // The content is packed again with the compression settings the sample was read with, so
        // the output matches what a store would write.
        pack(unpacked.content, unpacked.compressed, &file);
        benchmark::DoNotOptimize(file.constData());
    }
    state.SetBytesProcessed(state.iterations() * unpacked.content.size());
}

void packFloor(benchmark::State &state, const char *name)
{
    const Unpacked unpacked = unpack(sample(name));
    if (isBsnes(unpacked.content)) {
        const char *content = unpacked.content.constData();
        for (auto _ : state) {
            // The serializer starts after the fixed header, and its length is the 32-bit value at
            // offset 4; newState then puts the original header in front of the packed serializer.
            const QByteArray serializer = BsnesFloor::packSerializer(content + BsnesFloor::HeaderSize,
                                                                     qsizetype(BsnesFloor::le32(content + 4)));
            const QByteArray file = BsnesFloor::newState(content, serializer);
            benchmark::DoNotOptimize(file.constData());
        }
        state.SetBytesProcessed(state.iterations() * unpacked.content.size());
        return;
    }
    for (auto _ : state) {
        QByteArray file;
        if (const ZlibFloor::Container container = ZlibFloor::containerOf(unpacked);
            container.packing != ZlibFloor::Packing::None)
            ZlibFloor::deflateInto(unpacked.content, container, &file);
        benchmark::DoNotOptimize(file.constData());
    }
    state.SetBytesProcessed(state.iterations() * unpacked.content.size());
}

// Runs during static initialisation, before main, so every sample is registered as five benchmarks
// named like "unpack/zsnes.zst"; the int itself is never used.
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

// BENCHMARK_MAIN's main parses the benchmark flags and runs everything registered above.
BENCHMARK_MAIN();
