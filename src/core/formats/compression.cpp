/*
 * Recognises gzip and RZIP files by their magic bytes and unpacks them into content. Along the way
 * it keeps, in Compressed, what packing them again needs: the gzip header's own bytes or the RZIP
 * chunk size. decompress dispatches through compressionOf. The gzip path parses the header,
 * inflates the raw deflate stream with a CRC-32 and checks the trailer. The RZIP path inflates
 * each length-prefixed zlib chunk in turn until the header's total size is reached. compress
 * reverses this from the Compressed that decompress filled, and refuses any content that
 * decompress would refuse. Every function reports a translated message, and an empty string means
 * success.
 */
#include "core/formats/compression.h"

#include "core/formats/bytes.h"
#include "core/formats/zlibstreams.h"

#include <QCoreApplication>
#include <QStringList>

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace Core {

namespace {

constexpr char GzipMagic[] = {'\x1f', '\x8b'};
constexpr char RzipMagic[] = {'#', 'R', 'Z', 'I', 'P', 'v', '\x01', '#'};
// The 8-byte magic, the chunk size (u32) and the content's total size (u64): 20 bytes.
constexpr qsizetype RzipHeaderSize = 8 + 4 + 8;
// The CRC-32 of the content, then its size, each a little-endian u32.
constexpr qsizetype GzipTrailerSize = 8;

// The bits of a gzip header's FLG byte.
enum GzipFlag : unsigned char {
    Ftext = 1,
    Fhcrc = 2,
    Fextra = 4,
    Fname = 8,
    Fcomment = 16,
    // Bits 5 to 7 must be clear; gzipHeaderLength refuses a header that sets any of them.
    Freserved = 0xe0
};

using Bytes::appendLe32;
using Bytes::appendLe64;
using Bytes::readBe32;
using Bytes::readLe32;
using Bytes::readLe64;

// Deflate makes at most 258 bytes of one 2-bit code (1032 from a byte): a
// damaged size field must not make room beyond that.
qsizetype mostInflatedFrom(qsizetype compressed)
{
    // The input is capped before it is multiplied, so the product cannot overflow. For example,
    // 1000 compressed bytes allow at most 1,032,000.
    return std::min(compressed, MaximumContentSize) * 1032;
}

// The length of the gzip member's header, or -1 when it is damaged or cut off.
qsizetype gzipHeaderLength(QByteArrayView file)
{
    // Ten fixed bytes come first; byte 2 is the method, and 8 is deflate. The magic is not checked
    // here, so callers check it themselves.
    if (file.size() < 10 || file[2] != '\x08')
        return -1;
    const auto flags = static_cast<unsigned char>(file[3]);
    if (flags & Freserved)
        return -1;
    qsizetype at = 10;
    // The extra field is a u16 length and then that many bytes; both are checked against what is
    // left before they are skipped.
    if (flags & Fextra) {
        if (file.size() - at < 2)
            return -1;
        const qsizetype extra = Bytes::readLe16(file, at);
        at += 2;
        if (file.size() - at < extra)
            return -1;
        at += extra;
    }
    // The name and then the comment, in that order, each ending in a zero byte. A missing zero
    // means the header is cut off.
    for (const GzipFlag text : {Fname, Fcomment}) {
        if (!(flags & text))
            continue;
        const qsizetype end = file.indexOf('\0', at);
        if (end < 0)
            return -1;
        at = end + 1;
    }
    // The stored u16 must equal the low 16 bits of crc32Of over every header byte before it.
    if (flags & Fhcrc) {
        if (file.size() - at < 2)
            return -1;
        const quint32 stored = Bytes::readLe16(file, at);
        if ((crc32Of(file.first(at)) & 0xffff) != stored)
            return -1;
        at += 2;
    }
    // The length includes the header CRC, so file.first(length) is the whole header, ready to
    // write back unchanged.
    return at;
}

QString noMemoryToCompress()
{
    return QCoreApplication::translate("Formats", "There is not enough memory to compress the file; "
                                                  "nothing was changed.");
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
    // The header is kept byte for byte, so compress writes back the same flags, name and time.
    unpacked.compressed.gzipHeader = file.first(headerLength);
    // The trailer's size field, when the file is whole, sizes the output at
    // once; but no more than deflate could make of the file's bytes.
    const qsizetype sizeHint
        = file.size() >= headerLength + GzipTrailerSize ? qsizetype(readLe32(file, file.size() - 4)) : 0;
    // Room made at once is the least of the trailer's size hint, the content cap and what deflate
    // could make of the file. A damaged size field in a 10 KiB file therefore reserves no more
    // than about 10 MiB.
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
    // The trailer is found just after the last byte that inflation consumed, not at the file's
    // end. Any bytes after it are then caught below.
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
    // The recorded size is a u32, so it is compared with the content's size cut to 32 bits.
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
    // After the 8-byte magic come the chunk size, at 8, and the total size, at 12.
    const quint32 chunkSize = readLe32(file, 8);
    const quint64 totalSize = readLe64(file, 12);
    // It is recorded before the checks, so even a refused file reports the chunk size it gave.
    unpacked.compressed.rzipChunkSize = chunkSize;
    if (chunkSize == 0) {
        unpacked.error = QCoreApplication::translate("Formats", "The compressed file is damaged. "
            "Its RZIP header gives a chunk size of 0.");
        return unpacked;
    }
    // The total is checked before anything is reserved, so a damaged field cannot make room beyond
    // the cap.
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
        // Every chunk must give a full chunk size except the last, which gives the rest. A total
        // of 300,000 with chunks of 131,072 expects 131,072, 131,072 and 37,856.
        const qsizetype expected = std::min<qsizetype>(chunkSize, qsizetype(totalSize) - unpacked.content.size());
        // The subtraction form keeps at + 4 + length from overflowing. It checks that both the u32
        // prefix and the chunk's bytes are present.
        if (file.size() - at < 4 || file.size() - (at + 4) < qsizetype(readLe32(file, at))) {
            unpacked.error = QCoreApplication::translate("Formats", "The RZIP data is cut off before its end.");
            return unpacked;
        }
        const qsizetype stored = readLe32(file, at);
        at += 4;
        const QByteArrayView chunk(file.constData() + at, stored);
        at += stored;
        // Each chunk's output is appended to the content; any fault is reported with the chunk
        // texts above.
        unpacked.error = inflateZlib(chunk, expected, &unpacked.content, chunkTexts);
        if (!unpacked.error.isEmpty())
            return unpacked;
    }
    // A total size of 0 reads no chunk at all, so the file must then be exactly the 20-byte
    // header.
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

Compression compressionOf(QByteArrayView fileStart)
{
    // A file shorter than a magic cannot match it and falls through to None.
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
    // Uncompressed content is the file itself.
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
    // Cleared first, so that each error return below leaves `file` empty.
    file->clear();
    if (compressed.compression == Compression::None) {
        *file = content;
        return {};
    }
    // What decompress would refuse is never written.
    if (content.size() > MaximumContentSize)
        return tooLargeToWrite();
    if (compressed.compression == Compression::Gzip) {
        // gzipHeaderLength does not check the magic, so the header must both parse to exactly its
        // own size and start with the magic.
        if (gzipHeaderLength(compressed.gzipHeader) != compressed.gzipHeader.size()
            || !compressed.gzipHeader.startsWith(QByteArrayView(GzipMagic, sizeof GzipMagic)))
            return notWritten(QCoreApplication::translate("Formats", "The gzip header it made is damaged."));
        // Room for deflate's worst case, as deflateInto asks for it: a
        // smaller reservation is outgrown, and growing it copies the block.
        // Only the bytes written take memory.
        file->reserve(compressed.gzipHeader.size() + qsizetype(compressBound(uLong(content.size())))
                      + GzipTrailerSize);
        // The header, then the deflate stream, then the CRC-32 and the size, as decompressGzip
        // reads them.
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
    // A ceiling division: 300,000 bytes in chunks of 131,072 makes 3. Empty content makes 0, and
    // decompressRzip reads none back.
    const qsizetype chunks = (content.size() + chunkSize - 1) / chunkSize;
    file->reserve(RzipHeaderSize + qsizetype(compressBound(uLong(content.size()))) + chunks * (4 + 16));
    file->append(RzipMagic, sizeof RzipMagic);
    appendLe32(file, compressed.rzipChunkSize);
    appendLe64(file, quint64(content.size()));
    for (qsizetype at = 0; at < content.size(); at += chunkSize) {
        const QByteArrayView chunk = QByteArrayView(content).sliced(at, std::min(chunkSize, content.size() - at));
        const qsizetype sizeField = file->size();
        // The length is not known until the chunk is deflated, so a zero is written in its place
        // and overwritten afterwards.
        appendLe32(file, 0);
        if (!deflateInto(chunk, false, file)) {
            file->clear();
            return noMemoryToCompress();
        }
        Bytes::putLe32(file, sizeField, quint32(file->size() - sizeField - 4));
    }
    return {};
}

QString compressionName(const Compressed &compressed, const char *ownPacking)
{
    QStringList names;
    if (compressed.compression == Compression::Gzip)
        names << QStringLiteral("gzip");
    else if (compressed.compression == Compression::Rzip)
        names << QStringLiteral("RZIP");
    // With neither a container nor an own packing, the result is an empty string.
    if (ownPacking)
        names << QLatin1String(ownPacking);
    return names.join(QStringLiteral(", "));
}

QString tooLargeToWrite()
{
    return QCoreApplication::translate("Formats",
                                       "The save state would be larger than %1 MiB, which the editor does not write.")
        .arg(MaximumContentMiB);
}

} // namespace Core
