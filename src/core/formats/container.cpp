#include "core/formats/container.h"

#include "core/formats/mesen.h"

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

QString tooLarge()
{
    return QCoreApplication::translate("Formats",
                                       "The file decompresses to more than %1 MiB; a save state is far smaller.")
        .arg(MaximumContentMiB);
}

quint32 readLe32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

quint64 readLe64(const char *p)
{
    return quint64(readLe32(p)) | quint64(readLe32(p + 4)) << 32;
}

quint32 readBe32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | quint32(u[3]);
}

void appendLe32(QByteArray *out, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out->append(char(value >> shift & 0xff));
}

void appendLe64(QByteArray *out, quint64 value)
{
    appendLe32(out, quint32(value));
    appendLe32(out, quint32(value >> 32));
}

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

quint32 crc32Of(QByteArrayView data)
{
    return checksumOf(data, Checksum::Crc32, quint32(crc32(0, nullptr, 0)));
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

Unpacked unpackGzip(const QByteArray &file)
{
    Unpacked unpacked;
    unpacked.container.compression = Compression::Gzip;
    const qsizetype headerLength = gzipHeaderLength(file);
    if (headerLength < 0) {
        unpacked.error = QCoreApplication::translate("Formats", "The gzip header is damaged or cut off.");
        return unpacked;
    }
    unpacked.container.gzipHeader = file.first(headerLength);
    // The trailer's size field, when the file is whole, sizes the output at
    // once; but no more than deflate could make of the file's bytes.
    const qsizetype sizeHint
        = file.size() >= headerLength + GzipTrailerSize ? qsizetype(readLe32(file.constData() + file.size() - 4)) : 0;
    const Inflated inflated = inflateRaw(QByteArrayView(file).sliced(headerLength), MaximumContentSize,
                                         std::min({sizeHint, MaximumContentSize, mostInflatedFrom(file.size())}),
                                         Checksum::Crc32, &unpacked.content);
    switch (inflated.result) {
    case Inflated::Ended:
        break;
    case Inflated::CutOff:
        unpacked.error = QCoreApplication::translate("Formats", "The gzip data is cut off before its end.");
        return unpacked;
    case Inflated::Damaged:
        unpacked.error = QCoreApplication::translate("Formats", "The gzip data is damaged.");
        return unpacked;
    case Inflated::TooLarge:
        unpacked.error = tooLarge();
        return unpacked;
    case Inflated::NoMemory:
        unpacked.error = QCoreApplication::translate("Formats", "There is not enough memory to decompress the file.");
        return unpacked;
    }
    const qsizetype trailer = headerLength + inflated.consumed;
    if (file.size() - trailer < GzipTrailerSize) {
        unpacked.error = QCoreApplication::translate("Formats", "The gzip data is cut off before its end.");
        return unpacked;
    }
    if (readLe32(file.constData() + trailer) != inflated.checksum) {
        unpacked.error = QCoreApplication::translate(
            "Formats", "The gzip data's CRC-32 checksum does not match its content; the file is damaged.");
        return unpacked;
    }
    if (readLe32(file.constData() + trailer + 4) != quint32(unpacked.content.size())) {
        unpacked.error = QCoreApplication::translate(
            "Formats", "The gzip data's recorded size does not match its content; the file is damaged.");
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

Unpacked unpackRzip(const QByteArray &file)
{
    Unpacked unpacked;
    unpacked.container.compression = Compression::Rzip;
    if (file.size() < RzipHeaderSize) {
        unpacked.error = QCoreApplication::translate("Formats", "The RZIP header is cut off.");
        return unpacked;
    }
    const quint32 chunkSize = readLe32(file.constData() + 8);
    const quint64 totalSize = readLe64(file.constData() + 12);
    unpacked.container.rzipChunkSize = chunkSize;
    if (chunkSize == 0) {
        unpacked.error = QCoreApplication::translate("Formats", "The RZIP header gives a chunk size of 0.");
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
    qsizetype at = RzipHeaderSize;
    while (unpacked.content.size() < qsizetype(totalSize)) {
        const qsizetype expected = std::min<qsizetype>(chunkSize, qsizetype(totalSize) - unpacked.content.size());
        if (file.size() - at < 4) {
            unpacked.error = QCoreApplication::translate("Formats", "The RZIP data is cut off before its end.");
            return unpacked;
        }
        const qsizetype stored = readLe32(file.constData() + at);
        at += 4;
        if (file.size() - at < stored) {
            unpacked.error = QCoreApplication::translate("Formats", "The RZIP data is cut off before its end.");
            return unpacked;
        }
        const QByteArrayView chunk(file.constData() + at, stored);
        at += stored;
        // A zlib stream: a two-byte header (deflate, no preset dictionary,
        // its check bits right), the deflate data, then Adler-32 big-endian.
        if (chunk.size() < 2 + 4 || (chunk[0] & 0x0f) != Z_DEFLATED || (chunk[1] & 0x20)
            || (static_cast<unsigned char>(chunk[0]) * 256 + static_cast<unsigned char>(chunk[1])) % 31 != 0) {
            unpacked.error = QCoreApplication::translate("Formats", "An RZIP chunk is damaged.");
            return unpacked;
        }
        const qsizetype chunkStart = unpacked.content.size();
        const Inflated inflated = inflateRaw(chunk.sliced(2), expected, expected, Checksum::Adler32, &unpacked.content);
        switch (inflated.result) {
        case Inflated::Ended:
            break;
        case Inflated::CutOff:
            unpacked.error = QCoreApplication::translate("Formats", "An RZIP chunk is cut off before its end.");
            return unpacked;
        case Inflated::Damaged:
            unpacked.error = QCoreApplication::translate("Formats", "An RZIP chunk is damaged.");
            return unpacked;
        case Inflated::TooLarge:
            unpacked.error = QCoreApplication::translate(
                "Formats", "An RZIP chunk holds more than the chunk size its header gives.");
            return unpacked;
        case Inflated::NoMemory:
            unpacked.error
                = QCoreApplication::translate("Formats", "There is not enough memory to decompress the file.");
            return unpacked;
        }
        if (unpacked.content.size() - chunkStart != expected) {
            unpacked.error = QCoreApplication::translate(
                "Formats", "An RZIP chunk holds less than the chunk size its header gives.");
            return unpacked;
        }
        const qsizetype checksum = 2 + inflated.consumed;
        if (chunk.size() - checksum != 4) {
            unpacked.error = chunk.size() - checksum < 4
                ? QCoreApplication::translate("Formats", "An RZIP chunk is cut off before its end.")
                : QCoreApplication::translate("Formats", "An RZIP chunk goes on after the end of its zlib data.");
            return unpacked;
        }
        if (readBe32(chunk.data() + checksum) != inflated.checksum) {
            unpacked.error = QCoreApplication::translate(
                "Formats", "An RZIP chunk's Adler-32 checksum does not match its content; the file is damaged.");
            return unpacked;
        }
    }
    if (at != file.size()) {
        unpacked.error
            = QCoreApplication::translate("Formats", "The file goes on after the content size its RZIP header gives.");
        return unpacked;
    }
    return unpacked;
}

// Mesen 2's state: the header is kept as it is; after it the flag (1,
// compressed) and the values' two sizes, then the values as one zlib stream
// that must fill the rest of the file and inflate to exactly the size given.
Unpacked unpackMesen(const QByteArray &file)
{
    Unpacked unpacked;
    unpacked.container.compression = Compression::Mesen;
    Mesen::Header header;
    if (QString error = Mesen::readHeader(file, &header); !error.isEmpty()) {
        unpacked.error = error;
        return unpacked;
    }
    const QString cutOff
        = QCoreApplication::translate("Formats", "The %1 save state is cut off.").arg(QStringLiteral("Mesen 2"));
    if (file.size() - header.size < Mesen::ValuesHeaderSize) {
        unpacked.error = cutOff;
        return unpacked;
    }
    if (file[header.size] != '\x01') {
        unpacked.error = QCoreApplication::translate(
            "Formats", "The Mesen 2 save state's values are not compressed as the editor knows them.");
        return unpacked;
    }
    const quint32 originalSize = readLe32(file.constData() + header.size + 1);
    const quint32 compressedSize = readLe32(file.constData() + header.size + 5);
    if (qint64(header.size) + originalSize > MaximumContentSize) {
        unpacked.error = tooLarge();
        return unpacked;
    }
    const QByteArrayView values = QByteArrayView(file).sliced(header.size + Mesen::ValuesHeaderSize);
    if (quint64(values.size()) != compressedSize) {
        unpacked.error = quint64(values.size()) < compressedSize
            ? cutOff
            : QCoreApplication::translate("Formats",
                                          "The file goes on after the compressed size its Mesen 2 header gives.");
        return unpacked;
    }
    const QString damaged
        = QCoreApplication::translate("Formats", "The Mesen 2 save state's compressed values are damaged.");
    if (values.size() < 2 + 4 || (values[0] & 0x0f) != Z_DEFLATED || (values[1] & 0x20)
        || (static_cast<unsigned char>(values[0]) * 256 + static_cast<unsigned char>(values[1])) % 31 != 0) {
        unpacked.error = damaged;
        return unpacked;
    }
    const qsizetype expected = qsizetype(originalSize);
    unpacked.content.reserve(header.size + expected + 1);
    unpacked.content.append(file.constData(), header.size);
    const Inflated inflated = inflateRaw(values.sliced(2), expected, expected, Checksum::Adler32, &unpacked.content);
    switch (inflated.result) {
    case Inflated::Ended:
        break;
    case Inflated::CutOff:
        unpacked.error = cutOff;
        return unpacked;
    case Inflated::Damaged:
        unpacked.error = damaged;
        return unpacked;
    case Inflated::TooLarge:
        unpacked.error = QCoreApplication::translate(
            "Formats", "The Mesen 2 save state's values decompress to more than the size its header gives.");
        return unpacked;
    case Inflated::NoMemory:
        unpacked.error = QCoreApplication::translate("Formats", "There is not enough memory to decompress the file.");
        return unpacked;
    }
    if (unpacked.content.size() - header.size != expected) {
        unpacked.error = QCoreApplication::translate(
            "Formats", "The Mesen 2 save state's values decompress to less than the size its header gives.");
        return unpacked;
    }
    const qsizetype checksum = 2 + inflated.consumed;
    if (values.size() - checksum != 4) {
        unpacked.error = values.size() - checksum < 4
            ? cutOff
            : QCoreApplication::translate("Formats",
                                          "The Mesen 2 save state goes on after the end of its compressed values.");
        return unpacked;
    }
    if (readBe32(values.data() + checksum) != inflated.checksum) {
        unpacked.error = QCoreApplication::translate(
            "Formats", "The Mesen 2 save state's Adler-32 checksum does not match its values; the file is damaged.");
        return unpacked;
    }
    return unpacked;
}

// The header as the content keeps it, the flag and both sizes written anew,
// and the values compressed again.
QString packMesen(const QByteArray &content, QByteArray *file)
{
    Mesen::Header header;
    if (!Mesen::readHeader(content, &header).isEmpty())
        return QCoreApplication::translate("Formats", "The Mesen 2 header to write is damaged.");
    const QByteArrayView values = QByteArrayView(content).sliced(header.size);
    file->reserve(header.size + Mesen::ValuesHeaderSize + qsizetype(compressBound(uLong(values.size()))));
    file->append(content.constData(), header.size);
    file->append('\x01');
    appendLe32(file, quint32(values.size()));
    const qsizetype sizeField = file->size();
    appendLe32(file, 0);
    if (!deflateInto(values, false, file)) {
        file->clear();
        return QCoreApplication::translate("Formats", "There is not enough memory to compress the file.");
    }
    const quint32 stored = quint32(file->size() - sizeField - 4);
    for (int i = 0; i < 4; ++i)
        (*file)[sizeField + i] = char(stored >> (8 * i) & 0xff);
    return {};
}

} // namespace

Compression compressionOf(QByteArrayView fileStart)
{
    if (fileStart.startsWith(QByteArrayView(GzipMagic, sizeof GzipMagic)))
        return Compression::Gzip;
    if (fileStart.startsWith(QByteArrayView(RzipMagic, sizeof RzipMagic)))
        return Compression::Rzip;
    if (fileStart.startsWith(Mesen::Signature))
        return Compression::Mesen;
    return Compression::None;
}

Unpacked unpack(const QByteArray &file)
{
    switch (compressionOf(file)) {
    case Compression::Gzip:
        return unpackGzip(file);
    case Compression::Rzip:
        return unpackRzip(file);
    case Compression::Mesen:
        return unpackMesen(file);
    case Compression::None:
        break;
    }
    Unpacked unpacked;
    unpacked.content = file;
    return unpacked;
}

QString pack(const QByteArray &content, const Container &container, QByteArray *file)
{
    file->clear();
    if (container.compression == Compression::None) {
        *file = content;
        return {};
    }
    // What unpack would refuse is never written.
    if (content.size() > MaximumContentSize)
        return QCoreApplication::translate(
                   "Formats", "The save state would be larger than %1 MiB, which the editor does not write.")
            .arg(MaximumContentMiB);
    if (container.compression == Compression::Mesen)
        return packMesen(content, file);
    const QString noMemory = QCoreApplication::translate("Formats", "There is not enough memory to compress the file.");
    if (container.compression == Compression::Gzip) {
        if (gzipHeaderLength(container.gzipHeader) != container.gzipHeader.size()
            || !container.gzipHeader.startsWith(QByteArrayView(GzipMagic, sizeof GzipMagic)))
            return QCoreApplication::translate("Formats", "The gzip header to write is damaged.");
        // Room for deflate's worst case, as deflateInto asks for it: a
        // smaller reservation is outgrown, and growing it copies the block.
        // Only the bytes written take memory.
        file->reserve(container.gzipHeader.size() + qsizetype(compressBound(uLong(content.size())))
                      + GzipTrailerSize);
        file->append(container.gzipHeader);
        if (!deflateInto(content, true, file)) {
            file->clear();
            return noMemory;
        }
        appendLe32(file, crc32Of(content));
        appendLe32(file, quint32(content.size()));
        return {};
    }
    if (container.rzipChunkSize == 0)
        return QCoreApplication::translate("Formats", "The RZIP chunk size to write is 0.");
    // As for gzip: each chunk's worst case is compressBound's of its size,
    // which adds up to at most that of the whole and a few bytes per chunk.
    const qsizetype chunkSize = qsizetype(container.rzipChunkSize);
    const qsizetype chunks = (content.size() + chunkSize - 1) / chunkSize;
    file->reserve(RzipHeaderSize + qsizetype(compressBound(uLong(content.size()))) + chunks * (4 + 16));
    file->append(RzipMagic, sizeof RzipMagic);
    appendLe32(file, container.rzipChunkSize);
    appendLe64(file, quint64(content.size()));
    for (qsizetype at = 0; at < content.size(); at += qsizetype(container.rzipChunkSize)) {
        const QByteArrayView chunk
            = QByteArrayView(content).sliced(at, std::min<qsizetype>(container.rzipChunkSize, content.size() - at));
        const qsizetype sizeField = file->size();
        appendLe32(file, 0);
        if (!deflateInto(chunk, false, file)) {
            file->clear();
            return noMemory;
        }
        const quint32 stored = quint32(file->size() - sizeField - 4);
        for (int i = 0; i < 4; ++i)
            (*file)[sizeField + i] = char(stored >> (8 * i) & 0xff);
    }
    return {};
}

} // namespace Core
