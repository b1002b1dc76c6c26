/*
 * Wraps zlib for raw deflate and zlib-wrapped streams. inflateRaw decompresses onto the end of a
 * QByteArray under a byte limit and keeps a running CRC-32 or Adler-32 of what it keeps.
 * inflateZlib checks the two-byte header and the big-endian Adler-32 trailer around that.
 * deflateInto compresses both forms in one call, and zlib gets its input in slices of at most 1
 * GiB.
 */
#include "core/formats/zlibstreams.h"

#include "core/formats/bytes.h"

#include <QCoreApplication>

#include <zlib.h>

#include <algorithm>

namespace Core {

namespace {

// zlib counts in uInt; these feed it in slices that fit.
constexpr qsizetype MaximumSlice = qsizetype(1) << 30;


// Continues the sum from `running`, so chained calls over consecutive pieces give the sum of the
// whole; 3 GiB of data, for example, reaches zlib as three 1 GiB slices.
quint32 checksumOf(QByteArrayView data, Checksum kind, quint32 running)
{
    uLong sum = running;
    for (qsizetype done = 0; done < data.size();) {
        const qsizetype slice = std::min(data.size() - done, MaximumSlice);
        const auto *bytes = reinterpret_cast<const Bytef *>(data.data() + done);
        sum = kind == Checksum::Crc32 ? crc32(sum, bytes, uInt(slice)) : adler32(sum, bytes, uInt(slice));
        done += slice;
    }
    return quint32(sum);
}



// Output is checksummed a piece at a time, while the piece is still in the cache.
constexpr qsizetype InflatePiece = 64 * 1024;

} // namespace

Inflated inflateRaw(QByteArrayView in, qsizetype limit, qsizetype sizeHint, Checksum kind, QByteArray *out)
{
    Inflated inflated;
    inflated.checksum = kind == Checksum::Crc32 ? quint32(crc32(0, nullptr, 0)) : quint32(adler32(0, nullptr, 0));
    z_stream stream {};
    // A negative window size asks for raw deflate, with no header or trailer for zlib to read.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        inflated.result = Inflated::NoMemory;
        return inflated;
    }
    const qsizetype start = out->size();
    // One byte past the limit is enough room to learn that the data runs over the limit, without
    // holding any more.
    const qsizetype bound = limit + 1;
    // Room for one byte past the hint lets zlib report the stream's end when the output matches
    // the hint exactly; the clamp keeps at least one byte of room.
    qsizetype capacity = std::clamp<qsizetype>(sizeHint + 1, 1, bound);
    out->resize(start + capacity);
    qsizetype fed = 0;
    qsizetype produced = 0;
    for (;;) {
        if (stream.avail_in == 0 && fed < in.size()) {
            const qsizetype slice = std::min(in.size() - fed, MaximumSlice);
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.data() + fed));
            stream.avail_in = uInt(slice);
            fed += slice;
        }
        if (produced == capacity) {
            if (capacity == bound) {
                inflated.result = Inflated::TooLarge;
                break;
            }
            // Grows by doubling, by at least 64 KiB, and never past bound: with limit 100 and hint
            // 10, capacity goes 11, then 101.
            capacity = std::min(bound, std::max<qsizetype>(capacity * 2, 64 * 1024));
            out->resize(start + capacity);
        }
        const qsizetype room = std::min(capacity - produced, InflatePiece);
        stream.next_out = reinterpret_cast<Bytef *>(out->data() + start + produced);
        stream.avail_out = uInt(room);
        const int status = inflate(&stream, Z_NO_FLUSH);
        const qsizetype made = room - qsizetype(stream.avail_out);
        // Only bytes within the limit are summed, so the byte that shows an overrun never enters
        // the checksum.
        inflated.checksum
            = checksumOf(QByteArrayView(out->constData() + start + produced, std::min(made, limit - produced)), kind,
                         inflated.checksum);
        produced += made;
        if (produced > limit) {
            inflated.result = Inflated::TooLarge;
            break;
        }
        if (status == Z_STREAM_END) {
            inflated.result = Inflated::Ended;
            // The input bytes the deflate data took; anything after them, such as a trailer, is
            // left for the caller.
            inflated.consumed = fed - qsizetype(stream.avail_in);
            break;
        }
        if (status == Z_MEM_ERROR) {
            inflated.result = Inflated::NoMemory;
            break;
        }
        // Z_BUF_ERROR only means this call could make no progress; the cut-off test below decides
        // whether that is final.
        if (status != Z_OK && status != Z_BUF_ERROR) {
            inflated.result = Inflated::Damaged;
            break;
        }
        // No progress is possible only when all input is used up short of
        // the stream's end: more output room would have been made above.
        if (stream.avail_in == 0 && fed == in.size() && stream.avail_out != 0) {
            inflated.result = Inflated::CutOff;
            break;
        }
    }
    inflateEnd(&stream);
    out->resize(start + std::min(produced, limit));
    return inflated;
}

bool deflateInto(QByteArrayView data, bool raw, QByteArray *out)
{
    z_stream stream {};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, raw ? -MAX_WBITS : MAX_WBITS, 8, Z_DEFAULT_STRATEGY)
        != Z_OK)
        return false;
    // Content is bounded by MaximumContentSize, so one call with room for
    // the worst case does it all.
    const qsizetype start = out->size();
    // deflateBound gives the worst-case size, so Z_FINISH can finish in one call, and Z_STREAM_END
    // shows that it did.
    const qsizetype bound = qsizetype(deflateBound(&stream, uLong(data.size())));
    out->resize(start + bound);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out->data() + start);
    stream.avail_out = uInt(bound);
    const int status = deflate(&stream, Z_FINISH);
    const qsizetype written = bound - qsizetype(stream.avail_out);
    deflateEnd(&stream);
    out->resize(start + written);
    return status == Z_STREAM_END;
}

QString noMemoryToDecompress()
{
    return QCoreApplication::translate("Formats", "There is not enough memory to decompress the file.");
}

QString faultOf(Inflated::Result result, const ZlibTexts &texts)
{
    switch (result) {
    case Inflated::Ended:
        return {};
    case Inflated::CutOff:
        return texts.cutOff;
    case Inflated::Damaged:
        return texts.damaged;
    case Inflated::TooLarge:
        return texts.moreThanGiven;
    case Inflated::NoMemory:
        return noMemoryToDecompress();
    }
    return texts.damaged;
}

QString inflateZlib(QByteArrayView stream, qsizetype expected, QByteArray *out, const ZlibTexts &texts)
{
    // A two-byte header (deflate, no preset dictionary, its check bits
    // right), the deflate data, then Adler-32 big-endian.
    if (stream.size() < 2 + 4 || (stream[0] & 0x0f) != Z_DEFLATED || (stream[1] & 0x20)
        || (static_cast<unsigned char>(stream[0]) * 256 + static_cast<unsigned char>(stream[1])) % 31 != 0)
        return texts.damaged;
    const qsizetype start = out->size();
    // `expected` is both the limit and the size hint, so output longer than it ends as TooLarge,
    // which is reported as moreThanGiven.
    const Inflated inflated = inflateRaw(stream.sliced(2), expected, expected, Checksum::Adler32, out);
    if (QString fault = faultOf(inflated.result, texts); !fault.isEmpty())
        return fault;
    if (out->size() - start != expected)
        return texts.lessThanGiven;
    // The trailer starts after the 2-byte header and the deflate data, and exactly 4 bytes must
    // remain: a 20-byte stream whose deflate data took 14 bytes has its Adler-32 at 16.
    const qsizetype checksum = 2 + inflated.consumed;
    if (stream.size() - checksum != 4)
        return stream.size() - checksum < 4 ? texts.cutOff : texts.goesOn;
    if (Bytes::readBe32(stream, checksum) != inflated.checksum)
        return texts.checksum;
    return {};
}

quint32 crc32Of(QByteArrayView data)
{
    return checksumOf(data, Checksum::Crc32, quint32(crc32(0, nullptr, 0)));
}

bool deflateRaw(QByteArrayView data, QByteArray *out)
{
    return deflateInto(data, true, out);
}

bool deflateZlib(QByteArrayView data, QByteArray *out)
{
    return deflateInto(data, false, out);
}

// compressBound is zlib's worst-case size for a zlib-wrapped stream of `size` bytes.
qsizetype zlibBound(qsizetype size)
{
    return qsizetype(compressBound(uLong(size)));
}

} // namespace Core
