// Writes a save state's content as the formats layer unpacks it, and says
// how it is packed and where its work RAM begins, for the test against the
// real emulators (tests/emulators/tst_emulators.sh), which compares a state
// before and after an edit byte for byte:
//
//   unpack_savestate FILE OUT
//
// Prints "CONTAINER WRAM_OFFSET" (none, gzip or rzip CHUNK_SIZE, then the
// emulator's name where its format compresses its own values); exits
// 1 with the layer's sentence when the file cannot be unpacked or its work
// RAM found.
#include "core/formats/compression.h"
#include "core/formats/formats.h"

#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE OUT\n", argv[0]);
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(in.errorString()));
        return 1;
    }
    const Core::Unpacked unpacked = Core::unpack(in.readAll());
    if (!unpacked.ok()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(unpacked.error));
        return 1;
    }
    const Core::Located located = Core::locateWram(unpacked.content);
    if (!located.ok()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(located.error));
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(unpacked.content) != unpacked.content.size()) {
        std::fprintf(stderr, "%s: %s\n", argv[2], qPrintable(out.errorString()));
        return 1;
    }
    switch (unpacked.compressed.compression) {
    case Core::Compression::None: std::printf("none"); break;
    case Core::Compression::Gzip: std::printf("gzip"); break;
    case Core::Compression::Rzip: std::printf("rzip %u", unpacked.compressed.rzipChunkSize); break;
    }
    // A format that compresses its own values (Mesen 2's) says so.
    if (located.variant->pack)
        std::printf(" %s", located.emulator->name);
    std::printf(" %lld\n", static_cast<long long>(located.wramOffset));
    return 0;
}
