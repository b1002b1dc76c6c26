// zlib's streams, as the compression stage (compression.h), the layouts
// that compress parts of their own content and the ZIP archives use them:
// raw deflate (gzip, ZIP) and zlib's (RZIP's chunks, Mesen 2), inflated
// within a limit and checked against their checksums.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace Core {

// What a zlib stream's faults are called where it stands.
struct ZlibTexts
{
    QString cutOff;        // the stream or its checksum ends early
    QString damaged;       // its header or its data is not deflate's
    QString moreThanGiven; // it inflates to more than expected
    QString lessThanGiven; // it ends short of what was expected
    QString goesOn;        // bytes follow its checksum
    QString checksum;      // its Adler-32 does not match
};

// Inflates the zlib stream that fills `stream` exactly, and appends what
// it holds to `out`: exactly `expected` bytes, checked against the
// stream's Adler-32. Returns the sentence of `texts` for what is wrong, or
// an empty string.
QString inflateZlib(QByteArrayView stream, qsizetype expected, QByteArray *out, const ZlibTexts &texts);

// The CRC-32 of `data`, as gzip and ZIP keep it.
quint32 crc32Of(QByteArrayView data);

// Appends `data` to `out` as one raw deflate stream, as a ZIP entry holds
// it; false only when zlib has no memory.
bool deflateRaw(QByteArrayView data, QByteArray *out);

// Appends `data` to `out` as one zlib stream; false only when zlib has no
// memory. It takes at most zlibBound(data.size()) bytes.
bool deflateZlib(QByteArrayView data, QByteArray *out);
qsizetype zlibBound(qsizetype size);

// What the compression stage builds its containers from.
enum class Checksum {
    Crc32,
    Adler32
};

struct Inflated
{
    enum Result {
        Ended,
        CutOff,
        Damaged,
        TooLarge,
        NoMemory
    } result = Damaged;
    qsizetype consumed = 0; // input bytes up to the end of the deflate stream
    quint32 checksum = 0; // of the output, as the container's trailer keeps it
};

// Inflates the raw deflate stream at the start of `in`, appending at most
// `limit` bytes to `out`. The output grows as it is filled, so a stream
// that would inflate beyond the limit is stopped one byte past it and never
// held whole. Gzip and zlib keep different checksums after the stream; the
// caller says which to compute over the output, and compares it.
Inflated inflateRaw(QByteArrayView in, qsizetype limit, qsizetype sizeHint, Checksum kind, QByteArray *out);

// What went wrong in a deflate stream, in the container's own words; empty
// when it ended as it should.
QString faultOf(Inflated::Result result, const ZlibTexts &texts);

// Deflates `data` into `out` (appended): raw for gzip and ZIP, with zlib's
// header and Adler-32 otherwise. False only when zlib has no memory.
bool deflateInto(QByteArrayView data, bool raw, QByteArray *out);

QString noMemoryToDecompress();

} // namespace Core
