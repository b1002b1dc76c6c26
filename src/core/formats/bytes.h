// Reading and writing the numbers and names that save states keep, shared
// by every format and container. Callers check the bounds first.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <algorithm>

namespace Core::Bytes {

// Little-endian: the byte at `at` is the low one, so the bytes 0x34 0x12 read as 0x1234. Like
// every reader here, it reads past `at` without checking the bounds.
inline quint16 readLe16(QByteArrayView data, qsizetype at)
{
    const auto *u = reinterpret_cast<const unsigned char *>(data.data() + at);
    return quint16(u[0] | u[1] << 8);
}

// Each byte is widened to quint32 before its shift, so a top byte of 0x80 or more never shifts
// into the sign bit of an int.
inline quint32 readLe32(QByteArrayView data, qsizetype at)
{
    const auto *u = reinterpret_cast<const unsigned char *>(data.data() + at);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

// The low half comes first: bytes at..at+3 are the low word and at+4..at+7 the high one.
inline quint64 readLe64(QByteArrayView data, qsizetype at)
{
    return quint64(readLe32(data, at)) | quint64(readLe32(data, at + 4)) << 32;
}

// Big-endian, the reverse of readLe32: the first byte is the most significant.
inline quint32 readBe32(QByteArrayView data, qsizetype at)
{
    const auto *u = reinterpret_cast<const unsigned char *>(data.data() + at);
    return quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | quint32(u[3]);
}

// Appends the least significant byte first, so 0x01020304 appends 04 03 02 01.
inline void appendLe32(QByteArray *out, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out->append(char(value >> shift & 0xff));
}

// Low half, then high half, which is the order readLe64 reads back.
inline void appendLe64(QByteArray *out, quint64 value)
{
    appendLe32(out, quint32(value));
    appendLe32(out, quint32(value >> 32));
}

// Overwrites four bytes in place, so `out` must already hold at + 4 bytes. It lets a size be
// written after what it measures.
inline void putLe32(QByteArray *out, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        (*out)[at + i] = char(value >> (8 * i) & 0xff);
}

inline void putLe64(QByteArray *out, qsizetype at, quint64 value)
{
    putLe32(out, at, quint32(value));
    putLe32(out, at + 4, quint32(value >> 32));
}

// An empty text counts as digits, since all_of holds on an empty range.
inline bool isDigits(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Only 0x20 to 0x7e pass, and an empty text passes too. Bytes of 0x80 and up fail whether char is
// signed or not.
inline bool isPrintable(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

// A name read from a file, fit to show in a message.
inline QString shown(QByteArrayView name)
{
    // Each byte outside printable ASCII, zero padding included, becomes '?'. Only the spaces at
    // either end are then trimmed away.
    QString text;
    for (const char c : name)
        text += c >= 0x20 && c < 0x7f ? QChar(c) : QChar(u'?');
    return text.trimmed();
}

} // namespace Core::Bytes
