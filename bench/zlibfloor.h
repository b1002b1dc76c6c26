// zlib alone, as the floors of the benchmarks use it: the least any program
// does to decompress a save state's container and to compress it again at
// the settings the formats layer uses (the default level, a 32 KiB window,
// memory level 8, the default strategy). Nothing here checks more than zlib
// checks itself, so a floor is never slowed by checks of its own.
#pragma once

#include "core/formats/formats.h"

#include <QByteArray>

#include <zlib.h>

#include <algorithm>

namespace ZlibFloor {

// How a state's bytes are packed around its content, as the floor packs them.
enum class Packing { None, Gzip, Rzip, Mesen };
struct Container {
    Packing packing = Packing::None;
    quint32 rzipChunkSize = 0;
};

// The packing of a state as the formats layer unpacked it: its compression,
// or Mesen 2's own values.
inline Container containerOf(const Core::Unpacked &unpacked)
{
    switch (unpacked.compressed.compression) {
    case Core::Compression::Gzip:
        return {Packing::Gzip, 0};
    case Core::Compression::Rzip:
        return {Packing::Rzip, unpacked.compressed.rzipChunkSize};
    case Core::Compression::None:
        break;
    }
    return {unpacked.content.startsWith("MSS") ? Packing::Mesen : Packing::None, 0};
}

inline quint32 le32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

inline quint64 le64(const char *p)
{
    return quint64(le32(p)) | quint64(le32(p + 4)) << 32;
}

inline void putLe32(char *p, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char(value >> (8 * i) & 0xff);
}

// Where a Mesen 2 file's header ends (mesen.h): the picture's data and the
// game's name are skipped by their sizes; the flag and the values' two sizes
// follow.
inline qsizetype mesenHeaderSize(const QByteArray &file)
{
    const qsizetype name = 35 + qsizetype(le32(file.constData() + 31));
    return name + 4 + qsizetype(le32(file.constData() + name));
}

// The content's size as the container records it: gzip's trailer, the RZIP
// header, Mesen 2's header and its values' size, or the file itself.
inline qsizetype contentSize(const QByteArray &file, Packing compression)
{
    switch (compression) {
    case Packing::Mesen: {
        const qsizetype header = mesenHeaderSize(file);
        return header + qsizetype(le32(file.constData() + header + 1));
    }
    case Packing::Gzip:
        return file.size() >= 18 ? qsizetype(le32(file.constData() + file.size() - 4)) : 0;
    case Packing::Rzip:
        return file.size() >= 20 ? qsizetype(le64(file.constData() + 12)) : 0;
    case Packing::None:
        break;
    }
    return file.size();
}

// Inflates `file` into `out`, which has room for exactly the content: gzip
// in zlib's own gzip mode (it checks the CRC-32 and the size), RZIP with
// uncompress per chunk (it checks each Adler-32). False when zlib refuses.
inline bool inflateInto(const QByteArray &file, Packing compression, char *out, qsizetype size)
{
    if (compression == Packing::Gzip) {
        z_stream stream{};
        if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
            return false;
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(file.constData()));
        stream.avail_in = uInt(file.size());
        stream.next_out = reinterpret_cast<Bytef *>(out);
        stream.avail_out = uInt(size);
        const int status = inflate(&stream, Z_FINISH);
        inflateEnd(&stream);
        return status == Z_STREAM_END;
    }
    if (compression == Packing::Rzip) {
        const quint32 chunkSize = le32(file.constData() + 8);
        qsizetype at = 20;
        for (qsizetype done = 0; done < size; done += chunkSize) {
            if (file.size() - at < 4)
                return false;
            const quint32 stored = le32(file.constData() + at);
            uLongf produced = uLongf(std::min<qsizetype>(chunkSize, size - done));
            if (uncompress(reinterpret_cast<Bytef *>(out + done), &produced,
                           reinterpret_cast<const Bytef *>(file.constData() + at + 4), stored)
                != Z_OK)
                return false;
            at += 4 + stored;
        }
        return true;
    }
    if (compression == Packing::Mesen) {
        const qsizetype header = mesenHeaderSize(file);
        std::copy_n(file.constData(), header, out);
        uLongf produced = uLongf(size - header);
        return uncompress(reinterpret_cast<Bytef *>(out + header), &produced,
                          reinterpret_cast<const Bytef *>(file.constData() + header + 9),
                          uLong(file.size() - header - 9))
            == Z_OK;
    }
    return true;
}

// Deflates `content` as the container packs it into `out`: one gzip member
// in zlib's gzip mode (its own minimal header), RZIP's header and one zlib
// stream per chunk, or Mesen 2's header, flag, sizes and one zlib stream. A plain container is the content itself.
inline bool deflateInto(const QByteArray &content, const Container &container, QByteArray *out)
{
    if (container.packing == Packing::None) {
        *out = content;
        return true;
    }
    if (container.packing == Packing::Gzip) {
        z_stream stream{};
        if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return false;
        out->resize(qsizetype(deflateBound(&stream, uLong(content.size()))));
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(content.constData()));
        stream.avail_in = uInt(content.size());
        stream.next_out = reinterpret_cast<Bytef *>(out->data());
        stream.avail_out = uInt(out->size());
        const int status = deflate(&stream, Z_FINISH);
        out->resize(out->size() - qsizetype(stream.avail_out));
        deflateEnd(&stream);
        return status == Z_STREAM_END;
    }
    if (container.packing == Packing::Mesen) {
        const qsizetype header = mesenHeaderSize(content);
        const qsizetype values = content.size() - header;
        out->resize(header + 9 + qsizetype(compressBound(uLong(values))));
        std::copy_n(content.constData(), header, out->data());
        (*out)[header] = '\x01';
        putLe32(out->data() + header + 1, quint32(values));
        uLongf room = uLongf(out->size() - header - 9);
        if (compress2(reinterpret_cast<Bytef *>(out->data() + header + 9), &room,
                      reinterpret_cast<const Bytef *>(content.constData() + header), uLong(values),
                      Z_DEFAULT_COMPRESSION)
            != Z_OK)
            return false;
        putLe32(out->data() + header + 5, quint32(room));
        out->resize(header + 9 + qsizetype(room));
        return true;
    }
    const qsizetype chunk = container.rzipChunkSize;
    const qsizetype chunks = (content.size() + chunk - 1) / chunk;
    out->resize(20 + chunks * 4 + qsizetype(compressBound(uLong(content.size()))) + chunks * 16);
    std::copy_n("#RZIPv\x01#", 8, out->data());
    putLe32(out->data() + 8, container.rzipChunkSize);
    putLe32(out->data() + 12, quint32(content.size()));
    putLe32(out->data() + 16, quint32(quint64(content.size()) >> 32));
    qsizetype at = 20;
    for (qsizetype done = 0; done < content.size(); done += chunk) {
        const qsizetype length = std::min(chunk, content.size() - done);
        uLongf room = uLongf(out->size() - at - 4);
        if (compress2(reinterpret_cast<Bytef *>(out->data() + at + 4), &room,
                      reinterpret_cast<const Bytef *>(content.constData() + done), uLong(length),
                      Z_DEFAULT_COMPRESSION)
            != Z_OK)
            return false;
        putLe32(out->data() + at, quint32(room));
        at += 4 + qsizetype(room);
    }
    out->resize(at);
    return true;
}

} // namespace ZlibFloor
