// bsnes's run-length packing, which its own save states (.bst) use twice:
// for the serializer, in words of one byte, and for the preview picture, in
// words of two.
//
// Packed data begins with the unpacked size (u64), then runs to the end. A
// byte b below 128 is followed by b + 1 words, taken as they are; a byte b
// of 128 or more by one word, repeated (b & 127) + M times, M being 4 for
// words of one byte and 2 for words of two.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include "core/formats/picture.h"

namespace Core::BsnesRle {

enum class Fault {
    None,
    TooLarge, // the size it gives is more than `limit`
    CutOff,   // the data ends before the size it gives is reached
    Overrun,  // a run reaches past that size
    GoesOn,   // bytes follow the last run
};

// The unpacked size (u64) that packed data begins with.
inline constexpr qsizetype SizeField = 8;

// M above: the fewest times a word stands in a run of its own.
constexpr int shortestRepeat(int wordSize)
{
    return 4 / wordSize;
}

// The size packed data says it unpacks to, in bytes; 0 when it is too short
// to say.
quint64 unpackedSize(QByteArrayView packed);

// Hands each run of `packed` in order to `literal(done, words, count)` (count
// words as they stand at `words`) or `repeated(done, word, count)` (the word
// at `word`, count times), `done` being the bytes the runs before it gave:
// what `unpack` writes, for a reader that writes it elsewhere or otherwise.
// The runs fill `size` bytes exactly, as packed data must, and none reaches
// past `room` (what the reader has made room for).
template<typename Literal, typename Repeated>
Fault walk(QByteArrayView packed, int wordSize, quint64 size, qsizetype room, Literal &&literal,
           Repeated &&repeated);

// Unpacks `packed`, in words of one or two bytes, which it must fill
// exactly, onto the end of `out`, which
// is as it was after a fault. A size over `limit` is refused before anything
// is held in memory, and room is made once: for the size given, or for what
// the packed bytes can give at most, whichever is less.
Fault unpack(QByteArrayView packed, int wordSize, qint64 limit, QByteArray *out);

// Packs `data`, whose size is a multiple of `wordSize`, as bsnes unpacks it:
// a word repeated at least M times becomes one run, anything else literal runs.
QByteArray pack(QByteArrayView data, int wordSize);

// The picture of `width` × `height` pixels of 16 bits (blue low) that
// `packed` holds in words of two, made into pixels straight from its runs: a
// literal run is converted as a row is, a repeated word filled as one
// colour. The runs must give the picture exactly; damaged, it is no picture.
Picture picture(QByteArrayView packed, quint32 width, quint32 height);

template<typename Literal, typename Repeated>
Fault walk(QByteArrayView packed, int wordSize, quint64 size, qsizetype room, Literal &&literal,
           Repeated &&repeated)
{
    const qsizetype repeatBase = shortestRepeat(wordSize);
    const char *in = packed.data();
    qsizetype done = 0;
    qsizetype at = SizeField;
    while (quint64(done) < size) {
        if (at >= packed.size())
            return Fault::CutOff;
        const auto run = static_cast<unsigned char>(in[at++]);
        const qsizetype words = run < 128 ? run + 1 : (run & 127) + repeatBase;
        const qsizetype bytes = words * wordSize;
        if (quint64(done + bytes) > size)
            return Fault::Overrun;
        if (done + bytes > room)
            return Fault::CutOff; // more than these bytes can give: they end too soon
        if (run < 128) {
            if (packed.size() - at < bytes)
                return Fault::CutOff;
            literal(done, in + at, words);
            at += bytes;
        } else {
            if (packed.size() - at < wordSize)
                return Fault::CutOff;
            repeated(done, in + at, words);
            at += wordSize;
        }
        done += bytes;
    }
    return at == packed.size() ? Fault::None : Fault::GoesOn;
}

} // namespace Core::BsnesRle
