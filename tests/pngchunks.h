// PNG files with chunks added that make no pixels: text (tEXt, zTXt, iTXt)
// and a colour profile (iCCP), compressed ones as large as asked, as files
// made to hurt carry them; and the chunk types a PNG holds.
#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <zlib.h>

namespace PngChunks {

inline void be32(QByteArray *out, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out->append(char(value >> shift & 0xff));
}

inline QByteArray chunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray out;
    be32(&out, quint32(data.size()));
    out += type;
    out += data;
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(type.constData()), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()));
    be32(&out, quint32(crc));
    return out;
}

// `size` bytes of text, as one zlib stream.
inline QByteArray compressedText(qsizetype size)
{
    const QByteArray text(size, 'a');
    uLongf length = compressBound(uLong(size));
    QByteArray out(qsizetype(length), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &length, reinterpret_cast<const Bytef *>(text.constData()),
              uLong(size), 9);
    out.resize(qsizetype(length));
    return out;
}

// `png` with `count` compressed text chunks, zTXt and iTXt in turn, each of
// `textSize` bytes inflated, a tEXt chunk and a colour profile, after IHDR.
inline QByteArray withTextChunks(const QByteArray &png, int count, qsizetype textSize)
{
    const QByteArray text = compressedText(textSize);
    QByteArray added = chunk("tEXt", QByteArray("Comment\0plain text", 18));
    added += chunk("iCCP", QByteArray("profile\0\0", 9) + text);
    for (int i = 0; i < count; ++i) {
        added += i % 2 ? chunk("iTXt", QByteArray("Comment\0\1\0en\0\0", 14) + text)
                       : chunk("zTXt", QByteArray("Comment\0\0", 9) + text);
    }
    // IHDR is the first chunk, 13 bytes of data after the signature.
    const qsizetype afterHeader = 8 + 12 + 13;
    return png.first(afterHeader) + added + png.sliced(afterHeader);
}

// The types of a PNG's chunks, in their order.
inline QByteArrayList chunkTypes(const QByteArray &png)
{
    QByteArrayList types;
    for (qsizetype at = 8; png.size() - at >= 12;) {
        const auto *u = reinterpret_cast<const unsigned char *>(png.constData() + at);
        const qsizetype length = qsizetype(quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | u[3]);
        types << png.mid(at + 4, 4);
        at += 12 + length;
    }
    return types;
}

} // namespace PngChunks
