#include "core/formats/bsnesrle.h"

#include "core/formats/bytes.h"

#include <algorithm>
#include <cstring>

namespace Core::BsnesRle {

namespace {

constexpr qsizetype SizeField = 8;
constexpr int LongestLiteral = 128;

int shortestRepeat(int wordSize)
{
    return 4 / wordSize;
}

// `bytes` bytes of the `wordSize`-byte word at `word`, repeated from `to` on.
// Inline: where the size is a constant the compiler then copies each word in
// place rather than through a call.
inline void repeat(char *to, const char *word, size_t wordSize, qsizetype bytes)
{
    for (qsizetype i = 0; i < bytes; i += qsizetype(wordSize))
        std::memcpy(to + i, word, wordSize);
}

} // namespace

Fault unpack(QByteArrayView packed, int wordSize, qint64 limit, QByteArray *out)
{
    const qsizetype base = out->size();
    if (packed.size() < SizeField)
        return Fault::CutOff;
    const quint64 size = Bytes::readLe64(packed, 0);
    if (size > quint64(limit))
        return Fault::TooLarge;
    const int repeatBase = shortestRepeat(wordSize);
    // The size may be false: the most that runs of these bytes can give
    // bounds the room made (each run of a repeated word takes a byte and a
    // word, and gives at most 127 + M words).
    const quint64 most = quint64(packed.size()) / (wordSize + 1) * quint64(127 + repeatBase) * quint64(wordSize) + 256;
    out->resize(base + qsizetype(std::min(size, most)));
    char *o = out->data() + base;
    const qsizetype room = out->size() - base;
    qsizetype done = 0;
    qsizetype at = SizeField;
    const char *in = packed.data();
    auto fail = [&](Fault f) { out->resize(base); return f; };
    while (quint64(done) < size) {
        if (at >= packed.size())
            return fail(Fault::CutOff);
        const auto run = static_cast<unsigned char>(in[at++]);
        const qsizetype words = run < 128 ? run + 1 : (run & 127) + repeatBase;
        const qsizetype bytes = words * wordSize;
        if (quint64(done + bytes) > size)
            return fail(Fault::Overrun);
        if (done + bytes > room)
            return fail(Fault::CutOff); // more than these bytes can give: they end too soon
        if (run < 128) {
            if (packed.size() - at < bytes)
                return fail(Fault::CutOff);
            std::memcpy(o + done, in + at, size_t(bytes));
            at += bytes;
        } else {
            if (packed.size() - at < wordSize)
                return fail(Fault::CutOff);
            if (wordSize == 1)
                std::memset(o + done, in[at], size_t(bytes));
            else if (wordSize == 2)
                repeat(o + done, in + at, 2, bytes);
            else
                repeat(o + done, in + at, size_t(wordSize), bytes);
            at += wordSize;
        }
        done += bytes;
    }
    return at == packed.size() ? Fault::None : fail(Fault::GoesOn);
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

} // namespace Core::BsnesRle
