#include "core/formats/bsnesrle.h"

#include "core/formats/bytes.h"

#include <algorithm>

namespace Core::BsnesRle {

namespace {

constexpr qsizetype SizeField = 8;
constexpr int LongestLiteral = 128;

int shortestRepeat(int wordSize)
{
    return 4 / wordSize;
}

} // namespace

Fault unpack(QByteArrayView packed, int wordSize, qint64 limit, QByteArray *out)
{
    out->clear();
    if (packed.size() < SizeField)
        return Fault::CutOff;
    const quint64 size = Bytes::readLe64(packed, 0);
    if (size > quint64(limit))
        return Fault::TooLarge;
    // The size may be false: room is made as the runs arrive, never before.
    const int repeatBase = shortestRepeat(wordSize);
    qsizetype at = SizeField;
    while (quint64(out->size()) < size) {
        if (at >= packed.size())
            return Fault::CutOff;
        const auto run = static_cast<unsigned char>(packed[at++]);
        const qsizetype words = run < 128 ? run + 1 : (run & 127) + repeatBase;
        const qsizetype bytes = words * wordSize;
        if (quint64(out->size() + bytes) > size)
            return Fault::Overrun;
        if (run < 128) {
            if (packed.size() - at < bytes)
                return Fault::CutOff;
            out->append(packed.data() + at, bytes);
            at += bytes;
        } else {
            if (packed.size() - at < wordSize)
                return Fault::CutOff;
            const char *word = packed.data() + at;
            at += wordSize;
            // The whole run in one call (appending word by word cost more
            // than all else a load does), then the words of two bytes set.
            const qsizetype start = out->size();
            out->append(bytes, word[0]);
            if (wordSize > 1) {
                char *to = out->data() + start;
                for (qsizetype i = 0; i < bytes; i += wordSize)
                    std::copy_n(word, wordSize, to + i);
            }
        }
    }
    return at == packed.size() ? Fault::None : Fault::GoesOn;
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
