#include "core/formats/picture.h"

#include "core/formats/bsnesrle.h"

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

} // namespace Core
