#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Compression as a layer below the save-state formats: a file is unpacked
// into its content before any format looks at it, and packed again the same
// way after the content changed.
namespace Core {

enum class Compression {
    None, // the content is the file
    Gzip, // one gzip member (Snes9x, Mednafen)
    Rzip, // RetroArch's chunked zlib container
    // Mesen 2's .mss: its header as it is, then its values, one zlib stream
    // (mesen.h); the content is the header followed by the values decompressed.
    Mesen,
};

// Everything needed to pack changed content the way the file was packed.
struct Container
{
    Compression compression = Compression::None;
    // RZIP: the content size of every chunk but the last.
    quint32 rzipChunkSize = 0;
    // gzip: the member's header as read (name, time and flags included),
    // written back unchanged.
    QByteArray gzipHeader;
};

// Real save states hold less than 2 MiB; anything that decompresses to more
// is refused while it is being decompressed, before it is held in memory.
inline constexpr qint64 MaximumContentMiB = 16;
inline constexpr qint64 MaximumContentSize = MaximumContentMiB * 1024 * 1024;

struct Unpacked
{
    QByteArray content;
    Container container;
    QString error; // a sentence saying what is wrong; empty on success

    bool ok() const { return error.isEmpty(); }
};

// Which container a file's first bytes announce: gzip, RZIP and Mesen 2's
// states by their magic numbers, anything else is taken as plain content.
Compression compressionOf(QByteArrayView fileStart);

// Decompresses a gzip, RZIP or Mesen 2 file, checking every length and checksum;
// returns any other file as it is (shared, not copied), whatever its size.
Unpacked unpack(const QByteArray &file);

// Packs content into a file as the container says; returns an error
// sentence, or an empty string on success. A plain file is the content.
QString pack(const QByteArray &content, const Container &container, QByteArray *file);

} // namespace Core
