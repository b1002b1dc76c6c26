// bsnes's own save states, as the floors of the benchmarks read and write
// them: the least any program does to take the counters out of a .bst,
// loose or stored in a game's .bsz archive, and to put a changed state back.
// Plain byte handling and zlib's crc32, nothing of the editor's own parsing:
//
// - A .bst: its signature (u32 0x5A220000), the packed sizes (u32) of the
//   serializer and of the preview, then the two. The serializer is packed
//   with bsnes's run-length packing of 1-byte words: its unpacked size
//   (u64), then runs: a byte b below 128 and b + 1 bytes as they are, or a
//   byte b of 128 or more and one byte repeated (b & 127) + 4 times. The
//   WRAM lies 2692 bytes into the unpacked serializer. The preview is
//   written back as it was.
// - A .bsz: a ZIP archive of stored .bst entries. The entry is found from
//   the end record through the central directory (the newest by its DOS
//   time, as the editor chooses, leaving out the Undo and Redo that bsnes
//   writes itself) to its local header. A new archive is the old one with
//   that entry's bytes replaced, its CRC-32 and sizes in both headers, and
//   the entries after it, the central directory and the end record moved
//   by the difference in size.
//
// Unpacking checks nothing run by run: it writes into a buffer with one
// longest run to spare and afterwards compares where it ended with the
// sizes it was given, so a fault in the floor's own packing shows. The
// states it reads are the samples and what it wrote itself.
#pragma once

#include "zlibfloor.h"

#include <QByteArray>

#include <zlib.h>

#include <cstring>

namespace BsnesFloor {

inline constexpr quint32 Signature = 0x5A220000;
inline constexpr qsizetype HeaderSize = 12;
inline constexpr qsizetype WramInSerializer = 2692;
inline constexpr qsizetype LongestRun = 131; // (127) + 4 repeated bytes
inline constexpr qsizetype LongestLiteral = 128;
inline constexpr quint64 LargestSerializer = 16 * 1024 * 1024;

inline quint32 le16(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint32(u[0]) | quint32(u[1]) << 8;
}

// The little-endian readers and writer the zlib floor uses.
using ZlibFloor::le32;
using ZlibFloor::le64;
using ZlibFloor::putLe32;

inline void putLe64(char *p, quint64 value)
{
    putLe32(p, quint32(value));
    putLe32(p + 4, quint32(value >> 32));
}

// Where the .bst lies in the file read: the whole of a loose one, or an
// archive's entry with what a new archive changes around it.
struct Entry {
    qsizetype at = 0;   // the .bst's first byte
    qsizetype size = 0; // its length
    qsizetype localHeader = -1;
    qsizetype centralDirectory = -1;
    quint32 entries = 0;
    qsizetype endRecord = -1;
    quint32 crc = 0; // as the central directory gives it
};

inline Entry wholeFile(const QByteArray &file)
{
    return {0, file.size()};
}

// The entry of a ZIP archive that the editor opens: the stored .bst saved
// last. False when the archive's records are not where they say.
inline bool findEntry(const QByteArray &zip, Entry *entry)
{
    const char *z = zip.constData();
    const qsizetype n = zip.size();
    if (n < 22)
        return false;
    qsizetype end = n - 22;
    const qsizetype earliest = end > 0xffff ? end - 0xffff : 0;
    while (end >= earliest && std::memcmp(z + end, "PK\x05\x06", 4) != 0)
        --end;
    if (end < earliest)
        return false;
    entry->endRecord = end;
    entry->entries = le16(z + end + 10);
    entry->centralDirectory = qsizetype(le32(z + end + 16));
    quint32 newest = 0;
    qsizetype chosen = -1;
    qsizetype at = entry->centralDirectory;
    for (quint32 i = 0; i < entry->entries; ++i) {
        if (at + 46 > end || std::memcmp(z + at, "PK\x01\x02", 4) != 0)
            return false;
        const qsizetype nameSize = le16(z + at + 28);
        const char *name = z + at + 46;
        const bool written = nameSize == 14
            && (std::memcmp(name, "Quick/Undo", 10) == 0 || std::memcmp(name, "Quick/Redo", 10) == 0);
        const bool state = nameSize > 4 && std::memcmp(name + nameSize - 4, ".bst", 4) == 0 && !written;
        const quint32 time = le16(z + at + 14) << 16 | le16(z + at + 12); // date, then time of day
        if (state && le16(z + at + 10) == 0 && (chosen < 0 || time >= newest)) {
            newest = time;
            chosen = at;
        }
        at += 46 + nameSize + le16(z + at + 30) + le16(z + at + 32);
    }
    if (chosen < 0)
        return false;
    entry->crc = le32(z + chosen + 16);
    entry->size = qsizetype(le32(z + chosen + 20));
    entry->localHeader = qsizetype(le32(z + chosen + 42));
    const qsizetype local = entry->localHeader;
    if (local + 30 > n || std::memcmp(z + local, "PK\x03\x04", 4) != 0)
        return false;
    entry->at = local + 30 + le16(z + local + 26) + le16(z + local + 28);
    return entry->at + entry->size <= entry->centralDirectory;
}

// Whether the entry's bytes have the CRC-32 the central directory gives,
// as a reader of the archive checks them; not part of the floor itself.
inline bool crcMatches(const QByteArray &zip, const Entry &entry)
{
    return crc32(0, reinterpret_cast<const Bytef *>(zip.constData() + entry.at), uInt(entry.size)) == entry.crc;
}

// The serializer of the .bst at `state`, unpacked into `out`. False when
// the header is not bsnes's or the runs do not end where the sizes say.
inline bool unpackSerializer(const char *state, qsizetype size, QByteArray *out)
{
    if (size < HeaderSize + 8 || le32(state) != Signature)
        return false;
    const qsizetype packed = qsizetype(le32(state + 4));
    const char *in = state + HeaderSize;
    const char *inEnd = in + packed;
    const quint64 unpacked = le64(in);
    if (packed < 8 || HeaderSize + packed > size || unpacked > LargestSerializer)
        return false;
    in += 8;
    *out = QByteArray(qsizetype(unpacked) + LongestRun, Qt::Uninitialized);
    char *o = out->data();
    char *const oEnd = o + unpacked;
    while (o < oEnd) {
        const auto run = static_cast<unsigned char>(*in++);
        if (run < 128) {
            std::memcpy(o, in, run + 1u);
            in += run + 1;
            o += run + 1;
        } else {
            const qsizetype repeats = (run & 127) + 4;
            std::memset(o, *in++, std::size_t(repeats));
            o += repeats;
        }
    }
    out->resize(qsizetype(unpacked));
    return o == oEnd && in == inEnd;
}

// The `n` bytes at `data` packed as bsnes unpacks them: a byte repeated at least 4 times in a
// row is a run of its own, everything else literal runs.
inline QByteArray packSerializer(const char *data, qsizetype n)
{
    const auto *d = reinterpret_cast<const unsigned char *>(data);
    QByteArray out(8 + n + n / LongestLiteral + 1, Qt::Uninitialized);
    char *o = out.data();
    putLe64(o, quint64(n));
    o += 8;
    qsizetype i = 0;
    while (i < n) {
        qsizetype same = 1;
        while (same < LongestRun && i + same < n && d[i + same] == d[i])
            ++same;
        if (same >= 4) {
            *o++ = char(128 | (same - 4));
            *o++ = char(d[i]);
            i += same;
            continue;
        }
        // Up to the next byte repeated 4 times, or the longest literal run.
        qsizetype j = i + same;
        while (j < n && j - i < LongestLiteral
               && !(j + 3 < n && d[j] == d[j + 1] && d[j] == d[j + 2] && d[j] == d[j + 3]))
            ++j;
        *o++ = char(j - i - 1);
        std::memcpy(o, d + i, std::size_t(j - i));
        o += j - i;
        i = j;
    }
    out.resize(o - out.constData());
    return out;
}

inline qsizetype previewSize(const char *state)
{
    return qsizetype(le32(state + 8));
}

// The size of the .bst that writeState() makes of `state` with the
// serializer `packed`.
inline qsizetype stateSize(const char *state, const QByteArray &packed)
{
    return HeaderSize + packed.size() + previewSize(state);
}

// Writes at `to` the .bst `state` with its serializer replaced by `packed`:
// the header's sizes anew, the preview as it was.
inline void writeState(char *to, const char *state, const QByteArray &packed)
{
    const qsizetype preview = previewSize(state);
    putLe32(to, Signature);
    putLe32(to + 4, quint32(packed.size()));
    putLe32(to + 8, quint32(preview));
    std::memcpy(to + HeaderSize, packed.constData(), std::size_t(packed.size()));
    std::memcpy(to + HeaderSize + packed.size(), state + HeaderSize + le32(state + 4), std::size_t(preview));
}

// A loose .bst anew.
inline QByteArray newState(const char *state, const QByteArray &packed)
{
    QByteArray out(stateSize(state, packed), Qt::Uninitialized);
    writeState(out.data(), state, packed);
    return out;
}

// The archive `zip` anew, with its entry `entry` replaced by the .bst it
// holds with the serializer `packed`.
inline QByteArray newArchive(const QByteArray &zip, const Entry &entry, const QByteArray &packed)
{
    const char *state = zip.constData() + entry.at;
    const qsizetype size = stateSize(state, packed);
    const qsizetype moved = size - entry.size;
    QByteArray out(zip.size() + moved, Qt::Uninitialized);
    char *o = out.data();
    std::memcpy(o, zip.constData(), std::size_t(entry.at));
    writeState(o + entry.at, state, packed);
    std::memcpy(o + entry.at + size, state + entry.size, std::size_t(zip.size() - entry.at - entry.size));
    const auto crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(o + entry.at), uInt(size)));
    putLe32(o + entry.localHeader + 14, crc);
    putLe32(o + entry.localHeader + 18, quint32(size));
    putLe32(o + entry.localHeader + 22, quint32(size));
    char *record = o + entry.centralDirectory + moved;
    for (quint32 i = 0; i < entry.entries; ++i) {
        const qsizetype local = qsizetype(le32(record + 42));
        if (local == entry.localHeader) {
            putLe32(record + 16, crc);
            putLe32(record + 20, quint32(size));
            putLe32(record + 24, quint32(size));
        } else if (local > entry.localHeader) {
            putLe32(record + 42, quint32(local + moved));
        }
        record += 46 + le16(record + 28) + le16(record + 30) + le16(record + 32);
    }
    putLe32(o + entry.endRecord + moved + 16, quint32(entry.centralDirectory + moved));
    return out;
}

} // namespace BsnesFloor
