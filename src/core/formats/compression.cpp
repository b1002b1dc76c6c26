#include "core/formats/compression.h"

#include "core/formats/bytes.h"

#include <QCoreApplication>

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace Core {

namespace {

constexpr char GzipMagic[] = {'\x1f', '\x8b'};
constexpr char RzipMagic[] = {'#', 'R', 'Z', 'I', 'P', 'v', '\x01', '#'};
constexpr qsizetype RzipHeaderSize = 8 + 4 + 8;
constexpr qsizetype GzipTrailerSize = 8;

// The bits of a gzip header's FLG byte.
enum GzipFlag : unsigned char {
    Ftext = 1,
    Fhcrc = 2,
    Fextra = 4,
    Fname = 8,
    Fcomment = 16,
    Freserved = 0xe0
};

using Bytes::appendLe32;
using Bytes::appendLe64;
using Bytes::readBe32;
using Bytes::readLe32;
using Bytes::readLe64;

// zlib counts in uInt; these feed it in slices that fit.
constexpr qsizetype MaximumSlice = qsizetype(1) << 30;

enum class Checksum {
    Crc32,
    Adler32
};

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


// Deflate makes at most 258 bytes of one 2-bit code (1032 from a byte): a
// damaged size field must not make room beyond that.
qsizetype mostInflatedFrom(qsizetype compressed)
{
    return std::min(compressed, MaximumContentSize) * 1032;
}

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

// Output is checksummed a piece at a time, while the piece is still in the cache.
constexpr qsizetype InflatePiece = 64 * 1024;

// Inflates the raw deflate stream at the start of `in`, appending at most
// `limit` bytes to `out`. The output grows as it is filled, so a stream
// that would inflate beyond the limit is stopped one byte past it and never
// held whole. Gzip and zlib keep different checksums after the stream; the
// caller says which to compute over the output, and compares it.
Inflated inflateRaw(QByteArrayView in, qsizetype limit, qsizetype sizeHint, Checksum kind, QByteArray *out)
{
    Inflated inflated;
    inflated.checksum = kind == Checksum::Crc32 ? quint32(crc32(0, nullptr, 0)) : quint32(adler32(0, nullptr, 0));
    z_stream stream {};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        inflated.result = Inflated::NoMemory;
        return inflated;
    }
    const qsizetype start = out->size();
    const qsizetype bound = limit + 1;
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
            capacity = std::min(bound, std::max<qsizetype>(capacity * 2, 64 * 1024));
            out->resize(start + capacity);
        }
        const qsizetype room = std::min(capacity - produced, InflatePiece);
        stream.next_out = reinterpret_cast<Bytef *>(out->data() + start + produced);
        stream.avail_out = uInt(room);
        const int status = inflate(&stream, Z_NO_FLUSH);
        const qsizetype made = room - qsizetype(stream.avail_out);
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
            inflated.consumed = fed - qsizetype(stream.avail_in);
            break;
        }
        if (status == Z_MEM_ERROR) {
            inflated.result = Inflated::NoMemory;
            break;
        }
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

// Deflates `data` into `out` (appended): raw for gzip, with zlib's header
// and Adler-32 for RZIP's chunks. False only when zlib has no memory.
bool deflateInto(QByteArrayView data, bool raw, QByteArray *out)
{
    z_stream stream {};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, raw ? -MAX_WBITS : MAX_WBITS, 8, Z_DEFAULT_STRATEGY)
        != Z_OK)
        return false;
    // Content is bounded by MaximumContentSize, so one call with room for
    // the worst case does it all.
    const qsizetype start = out->size();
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

// The length of the gzip member's header, or -1 when it is damaged or cut off.
qsizetype gzipHeaderLength(QByteArrayView file)
{
    if (file.size() < 10 || file[2] != '\x08')
        return -1;
    const auto flags = static_cast<unsigned char>(file[3]);
    if (flags & Freserved)
        return -1;
    qsizetype at = 10;
    if (flags & Fextra) {
        if (file.size() - at < 2)
            return -1;
        const qsizetype extra = static_cast<unsigned char>(file[at]) | static_cast<unsigned char>(file[at + 1]) << 8;
        at += 2;
        if (file.size() - at < extra)
            return -1;
        at += extra;
    }
    for (const GzipFlag text : {Fname, Fcomment}) {
        if (!(flags & text))
            continue;
        const qsizetype end = file.indexOf('\0', at);
        if (end < 0)
            return -1;
        at = end + 1;
    }
    if (flags & Fhcrc) {
        if (file.size() - at < 2)
            return -1;
        const quint32 stored = static_cast<unsigned char>(file[at]) | static_cast<unsigned char>(file[at + 1]) << 8;
        if ((crc32Of(file.first(at)) & 0xffff) != stored)
            return -1;
        at += 2;
    }
    return at;
}

QString noMemoryToDecompress()
{
    return QCoreApplication::translate("Formats", "There is not enough memory to decompress the file.");
}

QString noMemoryToCompress()
{
    return QCoreApplication::translate("Formats", "There is not enough memory to compress the file; "
                                                  "nothing was changed.");
}

// What went wrong in a deflate stream, in the container's own words; empty
// when it ended as it should.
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

Unpacked decompressGzip(const QByteArray &file)
{
    Unpacked unpacked;
    unpacked.compressed.compression = Compression::Gzip;
    const qsizetype headerLength = gzipHeaderLength(file);
    if (headerLength < 0) {
        unpacked.error = QCoreApplication::translate("Formats", "The gzip header is damaged or cut off.");
        return unpacked;
    }
    unpacked.compressed.gzipHeader = file.first(headerLength);
    // The trailer's size field, when the file is whole, sizes the output at
    // once; but no more than deflate could make of the file's bytes.
    const qsizetype sizeHint
        = file.size() >= headerLength + GzipTrailerSize ? qsizetype(readLe32(file, file.size() - 4)) : 0;
    const Inflated inflated = inflateRaw(QByteArrayView(file).sliced(headerLength), MaximumContentSize,
                                         std::min({sizeHint, MaximumContentSize, mostInflatedFrom(file.size())}),
                                         Checksum::Crc32, &unpacked.content);
    const QString cutOff = QCoreApplication::translate("Formats", "The gzip data is cut off before its end.");
    ZlibTexts texts;
    texts.cutOff = cutOff;
    texts.damaged = QCoreApplication::translate("Formats", "The gzip data is damaged.");
    texts.moreThanGiven = tooLarge();
    unpacked.error = faultOf(inflated.result, texts);
    if (!unpacked.error.isEmpty())
        return unpacked;
    const qsizetype trailer = headerLength + inflated.consumed;
    if (file.size() - trailer < GzipTrailerSize) {
        unpacked.error = cutOff;
        return unpacked;
    }
    if (readLe32(file, trailer) != inflated.checksum) {
        unpacked.error = QCoreApplication::translate(
            "Formats", "The compressed file is damaged. Its gzip data's CRC-32 checksum does not match its content.");
        return unpacked;
    }
    if (readLe32(file, trailer + 4) != quint32(unpacked.content.size())) {
        unpacked.error = QCoreApplication::translate(
            "Formats", "The compressed file is damaged. The size its gzip data records does not match its content.");
        return unpacked;
    }
    // Emulators write one member and nothing after it; more could be a
    // second member or stray bytes, and would not survive a save.
    if (file.size() > trailer + GzipTrailerSize) {
        unpacked.error = QCoreApplication::translate("Formats", "The file goes on after the end of its gzip data.");
        return unpacked;
    }
    return unpacked;
}

Unpacked decompressRzip(const QByteArray &file)
{
    Unpacked unpacked;
    unpacked.compressed.compression = Compression::Rzip;
    if (file.size() < RzipHeaderSize) {
        unpacked.error = QCoreApplication::translate("Formats", "The RZIP header is cut off.");
        return unpacked;
    }
    const quint32 chunkSize = readLe32(file, 8);
    const quint64 totalSize = readLe64(file, 12);
    unpacked.compressed.rzipChunkSize = chunkSize;
    if (chunkSize == 0) {
        unpacked.error = QCoreApplication::translate("Formats", "The compressed file is damaged. "
            "Its RZIP header gives a chunk size of 0.");
        return unpacked;
    }
    if (totalSize > quint64(MaximumContentSize)) {
        unpacked.error = tooLarge();
        return unpacked;
    }
    // inflateRaw makes room for one byte past each chunk, to see a chunk that
    // holds more than it should; that byte is reserved too, or the last
    // chunk would move the whole content to a larger block.
    unpacked.content.reserve(std::min(qsizetype(totalSize), mostInflatedFrom(file.size())) + 1);
    const ZlibTexts chunkTexts{
        QCoreApplication::translate("Formats", "The compressed file is cut off. One of its RZIP chunks ends early."),
        QCoreApplication::translate("Formats", "The compressed file is damaged. "
                                               "One of its RZIP chunks cannot be decompressed."),
        QCoreApplication::translate("Formats", "The compressed file is damaged. "
                                               "An RZIP chunk holds more than the chunk size its header gives."),
        QCoreApplication::translate("Formats", "The compressed file is damaged. "
                                               "An RZIP chunk holds less than the chunk size its header gives."),
        QCoreApplication::translate("Formats", "The compressed file is damaged. "
                                               "An RZIP chunk holds bytes after its compressed data."),
        QCoreApplication::translate(
            "Formats", "The compressed file is damaged. "
                       "An RZIP chunk's Adler-32 checksum does not match its content."),
    };
    qsizetype at = RzipHeaderSize;
    while (unpacked.content.size() < qsizetype(totalSize)) {
        const qsizetype expected = std::min<qsizetype>(chunkSize, qsizetype(totalSize) - unpacked.content.size());
        if (file.size() - at < 4 || file.size() - (at + 4) < qsizetype(readLe32(file, at))) {
            unpacked.error = QCoreApplication::translate("Formats", "The RZIP data is cut off before its end.");
            return unpacked;
        }
        const qsizetype stored = readLe32(file, at);
        at += 4;
        const QByteArrayView chunk(file.constData() + at, stored);
        at += stored;
        unpacked.error = inflateZlib(chunk, expected, &unpacked.content, chunkTexts);
        if (!unpacked.error.isEmpty())
            return unpacked;
    }
    if (at != file.size()) {
        unpacked.error
            = QCoreApplication::translate("Formats", "The file goes on after the content size its RZIP header gives.");
        return unpacked;
    }
    return unpacked;
}

} // namespace

QString tooLarge()
{
    return QCoreApplication::translate("Formats",
                                       "The file decompresses to more than %1 MiB; a save state is far smaller.")
        .arg(MaximumContentMiB);
}

QString inflateZlib(QByteArrayView stream, qsizetype expected, QByteArray *out, const ZlibTexts &texts)
{
    // A two-byte header (deflate, no preset dictionary, its check bits
    // right), the deflate data, then Adler-32 big-endian.
    if (stream.size() < 2 + 4 || (stream[0] & 0x0f) != Z_DEFLATED || (stream[1] & 0x20)
        || (static_cast<unsigned char>(stream[0]) * 256 + static_cast<unsigned char>(stream[1])) % 31 != 0)
        return texts.damaged;
    const qsizetype start = out->size();
    const Inflated inflated = inflateRaw(stream.sliced(2), expected, expected, Checksum::Adler32, out);
    if (QString fault = faultOf(inflated.result, texts); !fault.isEmpty())
        return fault;
    if (out->size() - start != expected)
        return texts.lessThanGiven;
    const qsizetype checksum = 2 + inflated.consumed;
    if (stream.size() - checksum != 4)
        return stream.size() - checksum < 4 ? texts.cutOff : texts.goesOn;
    if (readBe32(stream, checksum) != inflated.checksum)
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

qsizetype zlibBound(qsizetype size)
{
    return qsizetype(compressBound(uLong(size)));
}

Compression compressionOf(QByteArrayView fileStart)
{
    if (fileStart.startsWith(QByteArrayView(GzipMagic, sizeof GzipMagic)))
        return Compression::Gzip;
    if (fileStart.startsWith(QByteArrayView(RzipMagic, sizeof RzipMagic)))
        return Compression::Rzip;
    return Compression::None;
}

Unpacked decompress(const QByteArray &file)
{
    switch (compressionOf(file)) {
    case Compression::Gzip:
        return decompressGzip(file);
    case Compression::Rzip:
        return decompressRzip(file);
    case Compression::None:
        break;
    }
    Unpacked unpacked;
    unpacked.content = file;
    return unpacked;
}

QString notWritten(const QString &why)
{
    //: %1 says what was wrong with what the editor made.
    return QCoreApplication::translate("Formats", "The editor could not write the file; nothing was changed. %1")
        .arg(why);
}

QString compress(const QByteArray &content, const Compressed &compressed, QByteArray *file)
{
    file->clear();
    if (compressed.compression == Compression::None) {
        *file = content;
        return {};
    }
    // What decompress would refuse is never written.
    if (content.size() > MaximumContentSize)
        return tooLargeToWrite();
    if (compressed.compression == Compression::Gzip) {
        if (gzipHeaderLength(compressed.gzipHeader) != compressed.gzipHeader.size()
            || !compressed.gzipHeader.startsWith(QByteArrayView(GzipMagic, sizeof GzipMagic)))
            return notWritten(QCoreApplication::translate("Formats", "The gzip header it made is damaged."));
        // Room for deflate's worst case, as deflateInto asks for it: a
        // smaller reservation is outgrown, and growing it copies the block.
        // Only the bytes written take memory.
        file->reserve(compressed.gzipHeader.size() + qsizetype(compressBound(uLong(content.size())))
                      + GzipTrailerSize);
        file->append(compressed.gzipHeader);
        if (!deflateInto(content, true, file)) {
            file->clear();
            return noMemoryToCompress();
        }
        appendLe32(file, crc32Of(content));
        appendLe32(file, quint32(content.size()));
        return {};
    }
    if (compressed.rzipChunkSize == 0)
        return notWritten(QCoreApplication::translate("Formats", "The RZIP chunk size it would write is 0."));
    // As for gzip: each chunk's worst case is compressBound's of its size,
    // which adds up to at most that of the whole and a few bytes per chunk.
    const qsizetype chunkSize = qsizetype(compressed.rzipChunkSize);
    const qsizetype chunks = (content.size() + chunkSize - 1) / chunkSize;
    file->reserve(RzipHeaderSize + qsizetype(compressBound(uLong(content.size()))) + chunks * (4 + 16));
    file->append(RzipMagic, sizeof RzipMagic);
    appendLe32(file, compressed.rzipChunkSize);
    appendLe64(file, quint64(content.size()));
    for (qsizetype at = 0; at < content.size(); at += chunkSize) {
        const QByteArrayView chunk = QByteArrayView(content).sliced(at, std::min(chunkSize, content.size() - at));
        const qsizetype sizeField = file->size();
        appendLe32(file, 0);
        if (!deflateInto(chunk, false, file)) {
            file->clear();
            return noMemoryToCompress();
        }
        Bytes::putLe32(file, sizeField, quint32(file->size() - sizeField - 4));
    }
    return {};
}

QString tooLargeToWrite()
{
    return QCoreApplication::translate("Formats",
                                       "The save state would be larger than %1 MiB, which the editor does not write.")
        .arg(MaximumContentMiB);
}

} // namespace Core
