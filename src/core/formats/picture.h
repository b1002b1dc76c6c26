// The picture of the moment a save state was made, made ready to show: the
// emulator's own pixels turned into one of two plain layouts that an image
// takes as they are, or a PNG file it keeps beside the state. The window
// makes an image of it (src/window/statepicture.h) without knowing any
// emulator; the core, which links Qt Core only, never does.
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
    // 32-bit words in the machine's byte order, 0xffRRGGBB: what an image of
    // Format_RGB32 holds.
    Rgb32,
    // Three bytes a pixel: red, green and blue, each 0 to 255.
    Rgb888,
    // A PNG file kept beside the state, with only the chunks that make its
    // pixels (pngPixelsOnly); its size is what the file says.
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

// The order of the colours in a console's 16-bit little-endian pixel: five
// bits each, green in bits 5-9, bit 15 unused.
enum class Order555 {
    RedLow,  // red in bits 0-4, blue in 10-14
    BlueLow, // blue in bits 0-4, red in 10-14
};

// A 5-bit colour channel (the low five bits of `channel`) as eight bits,
// widened evenly: 31 is 255.
constexpr uint widened5(uint channel)
{
    return (channel & 31) << 3 | (channel & 31) >> 2;
}

// One such pixel as an Rgb32 word.
template<Order555 Order>
constexpr quint32 rgb32Of555(uint word)
{
    constexpr int RedShift = Order == Order555::RedLow ? 0 : 10;
    constexpr int BlueShift = Order == Order555::RedLow ? 10 : 0;
    return 0xff000000u | widened5(word >> RedShift) << 16 | widened5(word >> 5) << 8 | widened5(word >> BlueShift);
}

// `count` such pixels at `in` as Rgb32 words at `out`. Eight at a time, a
// count the compiler knows, so that it converts them side by side.
template<Order555 Order>
void rgb32Of555(const char *in, quint32 *out, qsizetype count)
{
    const auto *u = reinterpret_cast<const unsigned char *>(in);
    qsizetype x = 0;
    for (; x + 8 <= count; x += 8) {
        for (int k = 0; k < 8; ++k)
            out[x + k] = rgb32Of555<Order>(uint(u[2 * (x + k)]) | uint(u[2 * (x + k) + 1]) << 8);
    }
    for (; x < count; ++x)
        out[x] = rgb32Of555<Order>(uint(u[2 * x]) | uint(u[2 * x + 1]) << 8);
}

// A picture of `width` × `height` Rgb32 pixels for a reader to fill; no
// picture when either side is 0 or above MaximumPictureSide.
Picture rgb32Picture(quint32 width, quint32 height);
inline quint32 *rgb32Pixels(Picture &picture)
{
    return reinterpret_cast<quint32 *>(picture.bytes.data());
}

// The pictures of `width` × `height` pixels that `pixels` begins with, in
// the emulators' own layouts: 16-bit words (Order555); three bytes a pixel,
// red, green and blue, each 0 to 31; three bytes a pixel, each 0 to 255,
// from `offset` on in `bytes`, whose bytes the picture shares. No picture
// when the bytes do not hold it all, or a side is 0 or above
// MaximumPictureSide.
Picture pictureOf555(Order555 order, quint32 width, quint32 height, QByteArrayView pixels);
Picture pictureOfBytes555(quint32 width, quint32 height, QByteArrayView pixels);
Picture pictureOfRgb888(quint32 width, quint32 height, const QByteArray &bytes, qsizetype offset);

// A whole PNG file with only the chunks that make its pixels (IHDR, PLTE,
// tRNS, IDAT and IEND), as they stand and in their order: text, colour
// profiles and every other ancillary chunk are left out, so that no reader
// inflates them. Empty when the file is no whole PNG: its signature, then
// chunks that end with IEND at the file's end.
QByteArray pngPixelsOnly(QByteArrayView png);

} // namespace Core
