#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Compression as a stage below the save-state formats: a state is
// decompressed before any format looks at it, and compressed again the same
// way after its content changed. It knows gzip, RZIP and zlib, and nothing
// of any emulator; a layout that compresses parts of its own content (see
// Variant::unpack) uses the zlib streams below.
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

// What a zlib stream's faults are called where it stands.
struct ZlibTexts
{
    QString cutOff;        // the stream or its checksum ends early
    QString damaged;       // its header or its data is not deflate's
    QString moreThanGiven; // it inflates to more than expected
    QString lessThanGiven; // it ends short of what was expected
    QString goesOn;        // bytes follow its checksum
    QString checksum;      // its Adler-32 does not match
};

// Inflates the zlib stream that fills `stream` exactly, and appends what
// it holds to `out`: exactly `expected` bytes, checked against the
// stream's Adler-32. Returns the sentence of `texts` for what is wrong, or
// an empty string.
QString inflateZlib(QByteArrayView stream, qsizetype expected, QByteArray *out, const ZlibTexts &texts);

// The CRC-32 of `data`, as gzip and ZIP keep it.
quint32 crc32Of(QByteArrayView data);

// Appends `data` to `out` as one raw deflate stream, as a ZIP entry holds
// it; false only when zlib has no memory.
bool deflateRaw(QByteArrayView data, QByteArray *out);

// Appends `data` to `out` as one zlib stream; false only when zlib has no
// memory. It takes at most zlibBound(data.size()) bytes.
bool deflateZlib(QByteArrayView data, QByteArray *out);
qsizetype zlibBound(qsizetype size);

} // namespace Core
