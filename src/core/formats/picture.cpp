/*
 * Builds pictures that can be shown from emulator pixel buffers, and trims PNG thumbnails. Each
 * builder first checks the sides with sidesFit and checks that the input holds width × height
 * pixels, returning a null Picture otherwise. The 555 builders then allocate an Rgb32 picture and
 * convert into it, while pictureOfRgb888 shares the caller's QByteArray from offset on.
 * pngPixelsOnly copies only the chunks needed to draw the image.
 */
#include "core/formats/picture.h"

#include "core/formats/bytes.h"

#include <algorithm>
#include <array>

namespace Core {

namespace {

bool sidesFit(quint32 width, quint32 height)
{
    return width > 0 && height > 0 && width <= MaximumPictureSide && height <= MaximumPictureSide;
}

// At most 4096 × 4096 × 4 bytes: no overflow.
qsizetype pixelsOf(quint32 width, quint32 height)
{
    return qsizetype(width) * qsizetype(height);
}

} // namespace

Picture rgb32Picture(quint32 width, quint32 height)
{
    if (!sidesFit(width, height))
        return {};
    // Qt::Uninitialized skips zero-filling, so the caller must write every pixel; 256 × 224 gives
    // 229,376 bytes.
    return {PixelLayout::Rgb32, int(width), int(height), QByteArray(pixelsOf(width, height) * 4, Qt::Uninitialized),
            0};
}

Picture pictureOf555(Order555 order, quint32 width, quint32 height, QByteArrayView pixels)
{
    if (!sidesFit(width, height) || pixels.size() < pixelsOf(width, height) * 2)
        return {};
    Picture picture = rgb32Picture(width, height);
    // The order is a template argument, so each branch converts with its shift amounts fixed at
    // compile time.
    if (order == Order555::RedLow)
        rgb32Of555<Order555::RedLow>(pixels.data(), rgb32Pixels(picture), pixelsOf(width, height));
    else
        rgb32Of555<Order555::BlueLow>(pixels.data(), rgb32Pixels(picture), pixelsOf(width, height));
    return picture;
}

Picture pictureOfBytes555(quint32 width, quint32 height, QByteArrayView pixels)
{
    if (!sidesFit(width, height) || pixels.size() < pixelsOf(width, height) * 3)
        return {};
    Picture picture = rgb32Picture(width, height);
    const auto *in = reinterpret_cast<const unsigned char *>(pixels.data());
    quint32 *out = rgb32Pixels(picture);
    for (qsizetype i = 0, n = pixelsOf(width, height); i < n; ++i, in += 3)
        out[i] = 0xff000000u | widened5(in[0]) << 16 | widened5(in[1]) << 8 | widened5(in[2]);
    return picture;
}

Picture pictureOfRgb888(quint32 width, quint32 height, const QByteArray &bytes, qsizetype offset)
{
    // The offset is bounded before the subtraction, so bytes.size() - offset is never negative.
    if (!sidesFit(width, height) || offset < 0 || offset > bytes.size()
        || bytes.size() - offset < pixelsOf(width, height) * 3)
        return {};
    return {PixelLayout::Rgb888, int(width), int(height), bytes, offset};
}

QByteArray pngPixelsOnly(QByteArrayView png)
{
    constexpr QByteArrayView Signature("\x89PNG\r\n\x1a\n", 8);
    // The chunks that say what the pixels are; every other one (text,
    // colour profiles, times, another program's own) is left out.
    constexpr std::array<QByteArrayView, 5> Kept{"IHDR", "PLTE", "tRNS", "IDAT", "IEND"};
    if (!png.startsWith(Signature))
        return {};
    QByteArray kept;
    kept.reserve(png.size());
    kept.append(Signature);
    // Each chunk is its length (4 bytes), its type (4), its data and a CRC (4), so 12 bytes plus
    // the data.
    for (qsizetype at = Signature.size(); png.size() - at >= 12;) {
        const quint32 length = Bytes::readBe32(png, at);
        // The comparison is done as unsigned 64-bit, so a length near 4 GiB cannot wrap. A chunk
        // declaring 20 bytes of data with only 30 bytes left needs 32, so it is refused.
        if (quint64(png.size() - at - 12) < length)
            return {};
        const qsizetype chunk = 12 + qsizetype(length);
        const QByteArrayView type = png.sliced(at + 4, 4);
        if (std::find(Kept.begin(), Kept.end(), type) != Kept.end())
            kept.append(png.sliced(at, chunk));
        at += chunk;
        // Bytes after IEND, or a file whose chunks run out without IEND, give an empty result.
        if (type == "IEND")
            return at == png.size() ? kept : QByteArray();
    }
    return {};
}

} // namespace Core
