#include "statepicture.h"

#include "core/formats/bsnesrle.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace {

// A 5-bit colour channel on the 8-bit scale: 31 is 255, and the steps
// between stay even.
constexpr uchar widened(uint channel)
{
    return uchar(channel << 3 | channel >> 2);
}

// One pixel of sixteen bits, red at bit RedShift and blue at BlueShift,
// green at bit 5.
template<int RedShift, int BlueShift>
QRgb rgbOf555(uint word)
{
    return 0xff000000u | uint(widened(word >> RedShift & 31)) << 16 | uint(widened(word >> 5 & 31)) << 8
        | uint(widened(word >> BlueShift & 31));
}

// A row of sixteen-bit little-endian pixels. Eight at a time, a count the
// compiler knows, so that it converts them side by side at any optimisation
// level that builds the editor.
template<int RedShift, int BlueShift>
void rowOf555(const uchar *__restrict in, QRgb *__restrict out, int width)
{
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        for (int k = 0; k < 8; ++k)
            out[x + k] = rgbOf555<RedShift, BlueShift>(uint(in[2 * (x + k)]) | uint(in[2 * (x + k) + 1]) << 8);
    }
    for (; x < width; ++x)
        out[x] = rgbOf555<RedShift, BlueShift>(uint(in[2 * x]) | uint(in[2 * x + 1]) << 8);
}

// Sixteen bits a pixel, little-endian, red at bit RedShift and blue at
// BlueShift, green at bit 5.
template<int RedShift, int BlueShift>
QImage from555(const Core::Picture &picture)
{
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const auto *in = reinterpret_cast<const uchar *>(picture.data().data());
    for (int y = 0; y < picture.height; ++y, in += 2 * qsizetype(picture.width))
        rowOf555<RedShift, BlueShift>(in, reinterpret_cast<QRgb *>(image.scanLine(y)), picture.width);
    return image;
}

// bsnes's words, blue low, straight from their packed runs: a literal run is
// converted as a row is, a repeated word filled as one colour. The runs must
// give the picture exactly; damaged, it is no picture.
QImage fromPackedRgb555(const Core::Picture &picture)
{
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // Rows of 32-bit pixels have no gaps: the image is one run of pixels,
    // two bytes of the packed words to each.
    QRgb *const out = reinterpret_cast<QRgb *>(image.bits());
    const qsizetype bytes = qsizetype(picture.width) * picture.height * 2;
    const auto fault = Core::BsnesRle::walk(
        picture.data(), 2, quint64(bytes), bytes,
        [out](qsizetype done, const char *words, qsizetype count) {
            rowOf555<10, 0>(reinterpret_cast<const uchar *>(words), out + done / 2, int(count));
        },
        [out](qsizetype done, const char *word, qsizetype count) {
            const auto *u = reinterpret_cast<const uchar *>(word);
            std::fill_n(out + done / 2, count, rgbOf555<10, 0>(uint(u[0]) | uint(u[1]) << 8));
        });
    return fault == Core::BsnesRle::Fault::None ? image : QImage();
}

// Three bytes a pixel, each channel 0 to 31.
QImage fromBytes555(const Core::Picture &picture)
{
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const auto *in = reinterpret_cast<const uchar *>(picture.data().data());
    for (int y = 0; y < picture.height; ++y) {
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < picture.width; ++x, in += 3)
            out[x] = qRgb(widened(in[0] & 31), widened(in[1] & 31), widened(in[2] & 31));
    }
    return image;
}

// Three bytes a pixel as they stand: the image reads the picture's own
// bytes, which it keeps alive, and copies nothing.
QImage fromRgb888(const Core::Picture &picture)
{
    auto *kept = new QByteArray(picture.bytes);
    const auto *pixels = reinterpret_cast<const uchar *>(kept->constData() + picture.offset);
    QImage image(pixels, picture.width, picture.height, qsizetype(picture.width) * 3, QImage::Format_RGB888,
                 [](void *bytes) { delete static_cast<QByteArray *>(bytes); }, kept);
    if (image.isNull())
        delete kept;
    return image;
}

// A PNG file whole: its signature, then chunks (a length, a type, the data
// and a CRC) that end with IEND at the file's end. A file cut short would
// otherwise show as much of the picture as it holds.
bool wholePng(QByteArrayView png)
{
    constexpr QByteArrayView signature("\x89PNG\r\n\x1a\n", 8);
    if (!png.startsWith(signature))
        return false;
    for (qsizetype at = signature.size(); png.size() - at >= 12;) {
        const auto *u = reinterpret_cast<const uchar *>(png.data() + at);
        const quint32 length = quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | u[3];
        if (quint64(png.size() - at - 12) < length)
            return false;
        const bool end = png.sliced(at + 4, 4) == "IEND";
        at += 12 + qsizetype(length);
        if (end)
            return at == png.size();
    }
    return false;
}

QImage fromPng(const Core::Picture &picture)
{
    if (!wholePng(picture.data()))
        return {};
    QByteArray bytes = picture.bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setDecideFormatFromContent(false);
    // Its size is read from the header first: a file that claims a huge
    // picture is refused before anything is decoded.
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
    case Core::PixelLayout::Bgr555:
        return from555<0, 10>(picture);
    case Core::PixelLayout::PackedRgb555:
        return fromPackedRgb555(picture);
    case Core::PixelLayout::Rgb888:
        return fromRgb888(picture);
    case Core::PixelLayout::Rgb555Bytes:
        return fromBytes555(picture);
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
