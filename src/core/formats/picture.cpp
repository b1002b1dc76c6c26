#include "core/formats/picture.h"

namespace Core {

namespace {

qsizetype bytesPerPixel(PixelLayout layout)
{
    switch (layout) {
    case PixelLayout::Bgr555:
    case PixelLayout::Rgb555:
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

} // namespace

Picture pictureIn(PixelLayout layout, quint32 width, quint32 height, const QByteArray &bytes, qsizetype offset)
{
    const qsizetype pixel = bytesPerPixel(layout);
    if (pixel == 0 || width == 0 || height == 0 || width > MaximumPictureSide || height > MaximumPictureSide
        || offset < 0 || offset > bytes.size())
        return {};
    // At most 4096 × 4096 × 3 bytes: no overflow.
    if (bytes.size() - offset < qsizetype(width) * qsizetype(height) * pixel)
        return {};
    return {layout, int(width), int(height), bytes, offset};
}

} // namespace Core
