#include "core/formats/bsnesrle.h"

#include "core/formats/bytes.h"

#include <algorithm>
#include <cstring>

namespace Core::BsnesRle {

namespace {

constexpr int LongestLiteral = 128;

// `bytes` bytes of the `wordSize`-byte word at `word`, repeated from `to` on.
// Inline: where the size is a constant the compiler then copies each word in
// place rather than through a call.
inline void repeat(char *to, const char *word, size_t wordSize, qsizetype bytes)
{
    for (qsizetype i = 0; i < bytes; i += qsizetype(wordSize))
        std::memcpy(to + i, word, wordSize);
}

// A run's size as the optimizer may not bound it. Knowing a memset's or
// memcpy's size to be small (a run is at most 131 words), GCC writes it
// inline as `rep stos` or `rep movs`, which start slowly on many processors,
// and runs of a few bytes are most of a serializer's; the C library's own
// are quick at any size.
inline size_t unbounded(size_t n)
{
#if defined(__GNUC__)
    asm("" : "+r"(n));
#endif
    return n;
}

} // namespace

quint64 unpackedSize(QByteArrayView packed)
{
    return packed.size() < SizeField ? 0 : Bytes::readLe64(packed, 0);
}

Fault unpack(QByteArrayView packed, int wordSize, qint64 limit, QByteArray *out)
{
    const qsizetype base = out->size();
    if (packed.size() < SizeField)
        return Fault::CutOff;
    const quint64 size = unpackedSize(packed);
    if (size > quint64(limit))
        return Fault::TooLarge;
    // The size may be false: the most that runs of these bytes can give
    // bounds the room made (each run of a repeated word takes a byte and a
    // word, and gives at most 127 + M words).
    const quint64 most = quint64(packed.size()) / (wordSize + 1) * quint64(127 + shortestRepeat(wordSize))
            * quint64(wordSize)
        + 256;
    out->resize(base + qsizetype(std::min(size, most)));
    char *const o = out->data() + base;
    const qsizetype room = out->size() - base;
    const auto literal = [o, wordSize](qsizetype done, const char *words, qsizetype count) {
        std::memcpy(o + done, words, unbounded(size_t(count * wordSize)));
    };
    const Fault fault = wordSize == 1
        ? walk(packed, 1, size, room, literal,
               [o](qsizetype done, const char *word, qsizetype count) {
                   std::memset(o + done, *word, unbounded(size_t(count)));
               })
        : walk(packed, 2, size, room, literal, [o](qsizetype done, const char *word, qsizetype count) {
              repeat(o + done, word, 2, count * 2);
          });
    if (fault != Fault::None)
        out->resize(base);
    return fault;
}

QByteArray pack(QByteArrayView data, int wordSize)
{
    const int repeatBase = shortestRepeat(wordSize);
    const int longestRepeat = 127 + repeatBase;
    const qsizetype words = data.size() / wordSize;
    const char *bytes = data.data();
    // Byte by byte, inline: a comparison of views costs a call for each word.
    auto sameWord = [&](qsizetype a, qsizetype b) {
        for (int k = 0; k < wordSize; ++k) {
            if (bytes[a * wordSize + k] != bytes[b * wordSize + k])
                return false;
        }
        return true;
    };
    // How many times word i stands in a row from i on, up to `most`.
    auto repeats = [&](qsizetype i, qsizetype most) {
        qsizetype n = 1;
        while (n < most && i + n < words && sameWord(i + n, i))
            ++n;
        return n;
    };

    QByteArray out;
    out.reserve(SizeField + data.size() + data.size() / LongestLiteral + 16);
    Bytes::appendLe64(&out, quint64(data.size()));
    qsizetype i = 0;
    while (i < words) {
        if (const qsizetype n = repeats(i, longestRepeat); n >= repeatBase) {
            out.append(char(128 | (n - repeatBase)));
            out.append(bytes + i * wordSize, wordSize);
            i += n;
            continue;
        }
        // Literal words up to the next repeat worth a run of its own.
        qsizetype n = 0;
        while (n < LongestLiteral && i + n < words && repeats(i + n, repeatBase) < repeatBase)
            ++n;
        out.append(char(n - 1));
        out.append(bytes + i * wordSize, n * wordSize);
        i += n;
    }
    return out;
}

Picture picture(QByteArrayView packed, quint32 width, quint32 height)
{
    Picture picture = rgb32Picture(width, height);
    if (picture.isNull())
        return {};
    // At most 4096 × 4096 × 2 bytes.
    const qsizetype size = qsizetype(width) * height * 2;
    if (unpackedSize(packed) != quint64(size))
        return {};
    quint32 *const out = rgb32Pixels(picture);
    const Fault fault = walk(
        packed, 2, quint64(size), size,
        [out](qsizetype done, const char *words, qsizetype count) {
            rgb32Of555<Order555::BlueLow>(words, out + done / 2, count);
        },
        [out](qsizetype done, const char *word, qsizetype count) {
            const auto *u = reinterpret_cast<const unsigned char *>(word);
            std::fill_n(out + done / 2, count, rgb32Of555<Order555::BlueLow>(uint(u[0]) | uint(u[1]) << 8));
        });
    return fault == Fault::None ? picture : Picture();
}

} // namespace Core::BsnesRle
