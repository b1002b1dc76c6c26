#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Compression as a stage below the save-state formats: a state is
// decompressed before any format looks at it, and compressed again the same
// way after its content changed. It knows gzip and RZIP, and nothing of any
// emulator; both are made of zlib's streams (zlibstreams.h), which a layout
// that compresses parts of its own content (see Variant::unpack) and the ZIP
// archives use too.
namespace Core {

enum class Compression {
    None, // the content is the file
    Gzip, // one gzip member
    Rzip, // RZIP: zlib streams in chunks, with their sizes before them
};

// How a state was compressed: everything needed to compress changed
// content the way it was.
struct Compressed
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

// A state's content, and how it was compressed and packed.
struct Unpacked
{
    QByteArray content;
    Compressed compressed;
    QString error; // a sentence saying what is wrong; empty on success

    bool ok() const { return error.isEmpty(); }
};

// Which compression a state's first bytes announce: gzip and RZIP by their
// magic numbers; anything else is taken as plain content.
Compression compressionOf(QByteArrayView fileStart);

// Decompresses a gzip or RZIP state, checking every length and checksum;
// returns any other as it is (shared, not copied), whatever its size.
Unpacked decompress(const QByteArray &file);

// What a pack that could not make the file says, for `why`: the editor's
// own fault, so it says that, and that nothing was changed, before why.
QString notWritten(const QString &why);

// Compresses content as `compressed` says; returns an error sentence, or an
// empty string on success. A plain state is the content.
QString compress(const QByteArray &content, const Compressed &compressed, QByteArray *file);

// "The file decompresses to more than 16 MiB", and "would be larger than
// 16 MiB" for what a save would write.
QString tooLarge();
QString tooLargeToWrite();

// How a state was compressed, as people name it: its compression ("gzip",
// "RZIP") and its layout's own packing (`ownPacking`, "zlib"), or an empty
// string for a plain one.
QString compressionName(const Compressed &compressed, const char *ownPacking = nullptr);

} // namespace Core
