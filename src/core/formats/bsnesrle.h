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

namespace Core::BsnesRle {

enum class Fault {
    None,
    TooLarge, // the size it gives is more than `limit`
    CutOff,   // the data ends before the size it gives is reached
    Overrun,  // a run reaches past that size
    GoesOn,   // bytes follow the last run
};

// Unpacks `packed`, which it must fill exactly, onto the end of `out`, which
// is as it was after a fault. A size over `limit` is refused before anything
// is held in memory, and room is made once: for the size given, or for what
// the packed bytes can give at most, whichever is less.
Fault unpack(QByteArrayView packed, int wordSize, qint64 limit, QByteArray *out);

// Packs `data`, whose size is a multiple of `wordSize`, as bsnes unpacks it:
// a word repeated at least M times becomes one run, anything else literal runs.
QByteArray pack(QByteArrayView data, int wordSize);

} // namespace Core::BsnesRle
