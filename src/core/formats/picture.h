// The picture of the moment a save state was made, as its emulator keeps it:
// pixels in the layout the emulator wrote them, handed on as they are. The
// window turns them into an image (src/window/statepicture.h); the core,
// which links Qt Core only, never does.
//
// A picture is a help for the person, never part of what the editor edits:
// a picture that is missing or damaged is no picture, and the state opens
// all the same.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace Core {

enum class PixelLayout {
    None,
    // 16-bit little-endian words: red in bits 0-4, green in 5-9, blue in
    // 10-14, bit 15 unused; the console's own colours (Mesen 2).
    Bgr555,
    // 16-bit little-endian words: blue in bits 0-4, green in 5-9, red in
    // 10-14, bit 15 unused; packed with bsnes's run-length packing
    // (bsnesrle.h), its unpacked size first (bsnes). Shown straight from the
    // packed runs: a repeated word is one colour, filled.
    PackedRgb555,
    // Three bytes a pixel: red, green and blue, each 0 to 255 (Mednafen).
    Rgb888,
    // Three bytes a pixel: red, green and blue, each 0 to 31 (Snes9x).
    Rgb555Bytes,
    // A PNG file kept beside the state (RetroArch), with only the chunks
    // that make its pixels (pngPixelsOnly); its size is what the file says.
    PngFile,
};

struct Picture
{
    PixelLayout layout = PixelLayout::None;
    int width = 0;
    int height = 0;
    // The pixels, row after row with no gaps, from `offset` on: a picture
    // that lies inside the state's content shares its bytes rather than
    // copying them.
    QByteArray bytes;
    qsizetype offset = 0;

    bool isNull() const { return layout == PixelLayout::None; }
    QByteArrayView data() const { return QByteArrayView(bytes).sliced(offset); }
};

// The most a picture measures either way; an emulator's pictures are a few
// hundred pixels, so more is taken for damage.
inline constexpr quint32 MaximumPictureSide = 4096;

// The bytes of one pixel in `layout`, unpacked; 0 for None and PngFile.
qsizetype bytesPerPixel(PixelLayout layout);

// The picture of `width` × `height` pixels in `layout` (not PngFile) that
// `bytes` holds from `offset` on; no picture when the bytes do not hold it
// all (packed, when they do not say they unpack to it all), or either side
// is 0 or above MaximumPictureSide.
Picture pictureIn(PixelLayout layout, quint32 width, quint32 height, const QByteArray &bytes, qsizetype offset);

// A whole PNG file with only the chunks that make its pixels (IHDR, PLTE,
// tRNS, IDAT and IEND), as they stand and in their order: text, colour
// profiles and every other ancillary chunk are left out, so that no reader
// inflates them. Empty when the file is no whole PNG: its signature, then
// chunks that end with IEND at the file's end.
QByteArray pngPixelsOnly(QByteArrayView png);

} // namespace Core
