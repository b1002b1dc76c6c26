#include "statepicture.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace {

// The picture's pixels as they stand, `depth` bytes each: the image reads
// the picture's own bytes, which it keeps alive, and copies nothing.
QImage sharedImage(const Core::Picture &picture, int depth, QImage::Format format)
{
    auto *kept = new QByteArray(picture.bytes);
    const auto *pixels = reinterpret_cast<const uchar *>(kept->constData() + picture.offset);
    QImage image(pixels, picture.width, picture.height, qsizetype(picture.width) * depth, format,
                 [](void *bytes) { delete static_cast<QByteArray *>(bytes); }, kept);
    if (image.isNull())
        delete kept;
    return image;
}

// A PNG file the core found whole (Core::pngPixelsOnly): its size is read
// from its header first, so one that claims a huge picture is refused
// before anything is decoded.
QImage fromPng(const Core::Picture &picture)
{
    QByteArray bytes = picture.bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > int(Core::MaximumPictureSide)
        || size.height() > int(Core::MaximumPictureSide))
        return {};
    QImage image;
    if (!reader.read(&image) || image.size() != size)
        return {};
    return image;
}

} // namespace

QImage pictureImage(const Core::Picture &picture)
{
    switch (picture.layout) {
    case Core::PixelLayout::None:
        break;
    case Core::PixelLayout::Rgb32:
        return sharedImage(picture, 4, QImage::Format_RGB32);
    case Core::PixelLayout::Rgb888:
        return sharedImage(picture, 3, QImage::Format_RGB888);
    case Core::PixelLayout::PngFile:
        return fromPng(picture);
    }
    return {};
}

int pictureScale(QSize size, QSize room)
{
    if (size.isEmpty())
        return 1;
    return std::max(1, std::min(room.width() / size.width(), room.height() / size.height()));
}

QImage scaledPicture(const QImage &image, int scale)
{
    if (scale <= 1)
        return image;
    return image.scaled(image.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
