// ZIP archives written byte by byte, for tests that need what libzip's own
// writer never makes: data descriptors with and without their signature,
// ZIP64 extra fields on small entries, other extra fields, comments, any
// "version made by", DOS times that do not exist in some time zones, and a
// DOS date of 0; and what some writers make against the format: a 32-bit
// data descriptor in an entry with a ZIP64 extra field, only the compressed
// size escaped to the ZIP64 extra field, bytes between an entry and the
// next. The same entries always give the same bytes.
#pragma once

#include <QByteArray>
#include <QList>

#include <zlib.h>

namespace ZipWriter {

struct Entry
{
    QByteArray name;
    QByteArray data; // as it reads, uncompressed
    quint16 dosTime = 0x6000; // 12:00:00
    quint16 dosDate = 0x5d8d; // 2026-12-13
    bool deflated = false;
    bool descriptor = false;       // CRC-32 and sizes after the data, 0 in the local header
    bool descriptorSigned = true;  // the descriptor's own signature before them
    bool zip64 = false;            // sizes in a ZIP64 extra field, their 32-bit fields escaped
    bool zip64Offset = false;      // the central record's offset there too
    bool zip64CompressedOnly = false; // with zip64: only the compressed size's fields escaped (the
                                      // local extra field keeps both sizes, the central one that alone)
    bool narrowDescriptor = false; // with zip64 and descriptor: the descriptor's sizes of 32 bits all the same
    QByteArray after;              // bytes after the entry, before the next
    QByteArray localExtra;         // further extra fields, as they stand
    QByteArray centralExtra;
    QByteArray comment;
    quint16 madeBy = 0x031e;       // Unix, 3.0
};

inline void le16(QByteArray *out, quint32 value)
{
    out->append(char(value & 0xff));
    out->append(char(value >> 8 & 0xff));
}

inline void le32(QByteArray *out, quint32 value)
{
    le16(out, value & 0xffff);
    le16(out, value >> 16);
}

inline void le64(QByteArray *out, quint64 value)
{
    le32(out, quint32(value));
    le32(out, quint32(value >> 32));
}

inline QByteArray rawDeflate(const QByteArray &data)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(out.size() - qsizetype(stream.avail_out));
    deflateEnd(&stream);
    return out;
}

// A whole archive: `prefix` first (bytes before the first entry, as a
// self-extracting archive has), then the entries, the central directory,
// and its end with `comment`.
inline QByteArray zipOf(const QList<Entry> &entries, const QByteArray &comment = {}, const QByteArray &prefix = {})
{
    QByteArray out = prefix;
    QList<quint64> offsets;
    QList<QByteArray> packedData;
    for (const Entry &entry : entries) {
        const QByteArray packed = entry.deflated ? rawDeflate(entry.data) : entry.data;
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(entry.data.constData()),
                                          uInt(entry.data.size())));
        offsets << quint64(out.size());
        packedData << packed;
        QByteArray extra;
        if (entry.zip64) {
            le16(&extra, 0x0001);
            le16(&extra, 16);
            le64(&extra, entry.descriptor ? 0 : quint64(entry.data.size()));
            le64(&extra, entry.descriptor ? 0 : quint64(packed.size()));
        }
        extra += entry.localExtra;
        const quint16 flags = quint16((entry.descriptor ? 0x0008 : 0) | 0x0800);
        const bool sizeEscaped = entry.zip64 && !entry.zip64CompressedOnly;
        le32(&out, 0x04034b50);
        le16(&out, entry.zip64 ? 45 : 20);
        le16(&out, flags);
        le16(&out, entry.deflated ? 8 : 0);
        le16(&out, entry.dosTime);
        le16(&out, entry.dosDate);
        le32(&out, entry.descriptor ? 0 : crc);
        le32(&out, entry.zip64 ? 0xffffffff : entry.descriptor ? 0 : quint32(packed.size()));
        le32(&out, sizeEscaped ? 0xffffffff : entry.descriptor ? 0 : quint32(entry.data.size()));
        le16(&out, quint32(entry.name.size()));
        le16(&out, quint32(extra.size()));
        out += entry.name;
        out += extra;
        out += packed;
        if (entry.descriptor) {
            if (entry.descriptorSigned)
                le32(&out, 0x08074b50);
            le32(&out, crc);
            if (entry.zip64 && !entry.narrowDescriptor) {
                le64(&out, quint64(packed.size()));
                le64(&out, quint64(entry.data.size()));
            } else {
                le32(&out, quint32(packed.size()));
                le32(&out, quint32(entry.data.size()));
            }
        }
        out += entry.after;
    }
    const quint64 directory = quint64(out.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries[i];
        const QByteArray &packed = packedData[i];
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(entry.data.constData()),
                                          uInt(entry.data.size())));
        QByteArray extra;
        const bool sizeEscaped = entry.zip64 && !entry.zip64CompressedOnly;
        if (entry.zip64 || entry.zip64Offset) {
            le16(&extra, 0x0001);
            le16(&extra, (sizeEscaped ? 8 : 0) + (entry.zip64 ? 8 : 0) + (entry.zip64Offset ? 8 : 0));
            if (sizeEscaped)
                le64(&extra, quint64(entry.data.size()));
            if (entry.zip64)
                le64(&extra, quint64(packed.size()));
            if (entry.zip64Offset)
                le64(&extra, offsets[i]);
        }
        extra += entry.centralExtra;
        le32(&out, 0x02014b50);
        le16(&out, entry.madeBy);
        le16(&out, entry.zip64 || entry.zip64Offset ? 45 : 20);
        le16(&out, quint32((entry.descriptor ? 0x0008 : 0) | 0x0800));
        le16(&out, entry.deflated ? 8 : 0);
        le16(&out, entry.dosTime);
        le16(&out, entry.dosDate);
        le32(&out, crc);
        le32(&out, entry.zip64 ? 0xffffffff : quint32(packed.size()));
        le32(&out, sizeEscaped ? 0xffffffff : quint32(entry.data.size()));
        le16(&out, quint32(entry.name.size()));
        le16(&out, quint32(extra.size()));
        le16(&out, quint32(entry.comment.size()));
        le16(&out, 0);          // disk
        le16(&out, 0);          // internal attributes
        le32(&out, 0x81a40000); // -rw-r--r--
        le32(&out, entry.zip64Offset ? 0xffffffff : quint32(offsets[i]));
        out += entry.name;
        out += extra;
        out += entry.comment;
    }
    const quint64 directorySize = quint64(out.size()) - directory;
    le32(&out, 0x06054b50);
    le16(&out, 0);
    le16(&out, 0);
    le16(&out, quint32(entries.size()));
    le16(&out, quint32(entries.size()));
    le32(&out, quint32(directorySize));
    le32(&out, quint32(directory));
    le16(&out, quint32(comment.size()));
    out += comment;
    return out;
}

} // namespace ZipWriter
