#include "core/formats/picture.h"

#include "core/formats/bsnesrle.h"
#include "core/formats/bytes.h"

#include <algorithm>
#include <array>

namespace Core {

qsizetype bytesPerPixel(PixelLayout layout)
{
    switch (layout) {
    case PixelLayout::Bgr555:
    case PixelLayout::PackedRgb555:
        return 2;
    case PixelLayout::Rgb888:
    case PixelLayout::Rgb555Bytes:
        return 3;
    case PixelLayout::None:
    case PixelLayout::PngFile:
        break;
    }
    return 0;
}

Picture pictureIn(PixelLayout layout, quint32 width, quint32 height, const QByteArray &bytes, qsizetype offset)
{
    const qsizetype pixel = bytesPerPixel(layout);
    if (pixel == 0 || width == 0 || height == 0 || width > MaximumPictureSide || height > MaximumPictureSide
        || offset < 0 || offset > bytes.size())
        return {};
    // At most 4096 × 4096 × 3 bytes: no overflow.
    const qsizetype size = qsizetype(width) * qsizetype(height) * pixel;
    if (layout == PixelLayout::PackedRgb555) {
        if (BsnesRle::unpackedSize(QByteArrayView(bytes).sliced(offset)) != quint64(size))
            return {};
    } else if (bytes.size() - offset < size) {
        return {};
    }
    return {layout, int(width), int(height), bytes, offset};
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
    for (qsizetype at = Signature.size(); png.size() - at >= 12;) {
        const quint32 length = Bytes::readBe32(png, at);
        if (quint64(png.size() - at - 12) < length)
            return {};
        const qsizetype chunk = 12 + qsizetype(length);
        const QByteArrayView type = png.sliced(at + 4, 4);
        if (std::find(Kept.begin(), Kept.end(), type) != Kept.end())
            kept.append(png.sliced(at, chunk));
        at += chunk;
        if (type == "IEND")
            return at == png.size() ? kept : QByteArray();
    }
    return {};
}

} // namespace Core
