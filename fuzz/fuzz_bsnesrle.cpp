// bsnes's RLE on packed data of any bytes, in words of one byte and of two
// (the first byte chooses). Nothing crashes or reads out of bounds; nothing
// is held beyond the limit; what unpacks packs again into data that
// unpacks to the same bytes.
#include "core/formats/bsnesrle.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Core;

namespace {

constexpr qint64 Limit = 1 << 20;

void check(bool ok, const char *what)
{
    if (ok)
        return;
    std::fprintf(stderr, "fuzz_bsnesrle: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int wordSize = data[0] & 1 ? 2 : 1;
    const QByteArrayView packed(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QByteArray unpacked;
    if (BsnesRle::unpack(packed, wordSize, Limit, &unpacked) != BsnesRle::Fault::None)
        return 0;
    check(unpacked.size() <= Limit, "unpacked beyond the limit");
    if (unpacked.size() % wordSize != 0)
        return 0; // the size field need not be a whole number of words
    const QByteArray again = BsnesRle::pack(unpacked, wordSize);
    QByteArray back;
    check(BsnesRle::unpack(again, wordSize, Limit, &back) == BsnesRle::Fault::None, "packed data does not unpack");
    check(back == unpacked, "the data changed on the way back");
    return 0;
}
