// unpack on files of any bytes: gzip and RZIP (by their magic numbers),
// Mesen 2's states (whose format compresses its own values) and plain
// files. Nothing crashes or reads out of bounds; a refusal always says why;
// content never exceeds the bound; a plain file comes back as it is; and
// content that was unpacked packs into the same container again and unpacks
// to the same content.
#include "core/formats/compression.h"
#include "core/formats/formats.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Core;

namespace {

void check(bool ok, const char *what, const QString &detail = QString())
{
    if (ok)
        return;
    std::fprintf(stderr, "fuzz_unpack: %s\n%s\n", what, detail.toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    const Unpacked unpacked = unpack(file);
    check(unpacked.compressed.compression == compressionOf(file), "the compression is not the one its magic says");
    if (!unpacked.ok())
        return 0;
    const Recognised recognised = recognise(file);
    if (unpacked.compressed.compression == Compression::None && !(recognised && recognised.variant->unpack)) {
        check(unpacked.content == file, "a plain file came back changed");
        return 0;
    }
    check(unpacked.content.size() <= MaximumContentSize, "content beyond the bound");

    QByteArray packed;
    const QString error = pack(unpacked.content, unpacked.compressed, &packed);
    check(error.isEmpty(), "unpacked content could not be packed", error);
    const Unpacked again = unpack(packed);
    check(again.ok(), "packed content could not be unpacked", again.error);
    check(again.content == unpacked.content, "the content changed on the way back");
    check(again.compressed.compression == unpacked.compressed.compression
              && again.compressed.rzipChunkSize == unpacked.compressed.rzipChunkSize
              && again.compressed.gzipHeader == unpacked.compressed.gzipHeader,
          "the container changed on the way back");
    return 0;
}
