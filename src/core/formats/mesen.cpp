#include "core/formats/mesen.h"

#include "core/formats/bytes.h"
#include "core/formats/formats.h"
#include "core/formats/places.h"
#include "core/formats/zlibstreams.h"

#include <QJsonDocument>
#include <QJsonObject>
#include "core/formats/wram.h"

#include <QCoreApplication>

namespace Core {

namespace {

using Bytes::readLe32;
using namespace Mesen;

constexpr QByteArrayView WramEntry = "memoryManager.workRam";

constexpr char Name[] = "Mesen 2";

QString name()
{
    return QLatin1String(Name);
}

QString snesName()
{
    return QStringLiteral("Mesen 2 (SNES)");
}

struct Header
{
    quint32 formatVersion = 0;
    quint32 console = 0;
    // Where the header ends, after the game's name: in a file the flag and
    // the sizes follow, in content the values.
    qsizetype size = -1;
};

// Reads the header of a file or of its content (both begin alike), checking
// every length against the bytes there; returns a sentence saying what is
// wrong, or an empty string.
QString readHeader(QByteArrayView data, Header *header)
{
    // The signature and three versions, then the picture's four numbers
    // and the size of its compressed data.
    constexpr qsizetype fixed = 3 + 4 + 4 + 4 + 4 * 4 + 4;
    if (!data.startsWith(Signature) || data.size() < fixed)
        return cutOff(name());
    header->formatVersion = readLe32(data, 7);
    header->console = readLe32(data, 11);
    if (header->formatVersion != FormatVersion)
        return QCoreApplication::translate(
                   "Formats", "The Mesen 2 save state is of file format version %1; the editor knows version %2 only.")
            .arg(header->formatVersion)
            .arg(FormatVersion);
    qsizetype at = fixed;
    const quint32 picture = readLe32(data, at - 4);
    if (quint64(data.size() - at) < picture)
        return QCoreApplication::translate("Formats",
                                           "The Mesen 2 save state's picture goes past the end of the state.");
    at += qsizetype(picture);
    if (data.size() - at < 4)
        return cutOff(name());
    const quint32 gameName = readLe32(data, at);
    at += 4;
    if (quint64(data.size() - at) < gameName)
        return QCoreApplication::translate("Formats",
                                           "The Mesen 2 save state's game name goes past the end of the state.");
    at += qsizetype(gameName);
    header->size = at;
    return {};
}

// The header is kept as it is; after it the flag (1, compressed) and the
// values' two sizes, then the values as one zlib stream that must fill the
// rest of the file and inflate to exactly the size given.
QString unpack(const QByteArray &file, QByteArray *content)
{
    Header header;
    if (QString error = readHeader(file, &header); !error.isEmpty())
        return error;
    if (file.size() - header.size < ValuesHeaderSize)
        return cutOff(name());
    if (file[header.size] != '\x01')
        return QCoreApplication::translate(
            "Formats", "The Mesen 2 save state's values are not compressed as the editor knows them.");
    const quint32 originalSize = readLe32(file, header.size + 1);
    const quint32 compressedSize = readLe32(file, header.size + 5);
    if (qint64(header.size) + originalSize > MaximumContentSize)
        return tooLarge();
    const QByteArrayView values = QByteArrayView(file).sliced(header.size + ValuesHeaderSize);
    if (quint64(values.size()) != compressedSize)
        return quint64(values.size()) < compressedSize
            ? cutOff(name())
            : QCoreApplication::translate("Formats",
                                          "The file goes on after the compressed size its Mesen 2 header gives.");
    content->reserve(header.size + qsizetype(originalSize) + 1);
    content->append(file.constData(), header.size);
    ZlibTexts texts;
    texts.cutOff = cutOff(name());
    texts.damaged = QCoreApplication::translate("Formats", "The Mesen 2 save state's compressed values are damaged.");
    texts.moreThanGiven = QCoreApplication::translate(
        "Formats", "The Mesen 2 save state's values decompress to more than the size its header gives.");
    texts.lessThanGiven = QCoreApplication::translate(
        "Formats", "The Mesen 2 save state's values decompress to less than the size its header gives.");
    texts.goesOn = QCoreApplication::translate(
        "Formats", "The Mesen 2 save state goes on after the end of its compressed values.");
    texts.checksum = QCoreApplication::translate(
        "Formats", "The Mesen 2 save state is damaged. Its values do not match their Adler-32 checksum.");
    return inflateZlib(values, qsizetype(originalSize), content, texts);
}

// The header as the content keeps it, the flag and both sizes written anew,
// and the values compressed again.
QString pack(const QByteArray &content, QByteArray *file)
{
    Header header;
    if (QString why = readHeader(content, &header); !why.isEmpty())
        return notWritten(QCoreApplication::translate("Formats", "The Mesen 2 header it made is damaged: %1").arg(why));
    const QByteArrayView values = QByteArrayView(content).sliced(header.size);
    file->reserve(header.size + ValuesHeaderSize + zlibBound(values.size()));
    file->append(content.constData(), header.size);
    file->append('\x01');
    Bytes::appendLe32(file, quint32(values.size()));
    const qsizetype sizeField = file->size();
    Bytes::appendLe32(file, 0);
    if (!deflateZlib(values, file)) {
        file->clear();
        return QCoreApplication::translate("Formats", "There is not enough memory to compress the file; "
                                                      "nothing was changed.");
    }
    Bytes::putLe32(file, sizeField, quint32(file->size() - sizeField - 4));
    return {};
}

Located locate(QByteArrayView content)
{
    Header header;
    if (const QString error = readHeader(content, &header); !error.isEmpty())
        return refused(name(), error);
    if (header.console != SnesConsole)
        return refused(name(), QCoreApplication::translate("Formats", "It is a Mesen 2 save state of another console; "
                                                                      "the editor knows its states of the SNES only."));
    const QString snes = snesName();
    // The values, decompressed, fill the rest of the content.
    const QByteArrayView values = content.sliced(header.size);
    qsizetype count = 0;
    qint64 wram = -1;
    qint64 wramSize = 0;
    for (qsizetype at = 0; at < values.size();) {
        const qsizetype end = values.indexOf('\0', at);
        if (end <= at || values.size() - (end + 1) < 4)
            return refused(snes, QCoreApplication::translate(
                                     "Formats", "The %1 save state's values hold bytes that the editor cannot explain.")
                                     .arg(snes));
        const QByteArrayView entry = values.sliced(at, end - at);
        const quint32 size = readLe32(values, end + 1);
        at = end + 1 + 4;
        if (quint64(values.size() - at) < size)
            return refused(snes, QCoreApplication::translate("Formats", "The %1 save state is damaged. "
                "A value goes past the end of the values.")
                                     .arg(snes));
        if (entry == WramEntry) {
            ++count;
            wram = header.size + at;
            wramSize = size;
        }
        at += qsizetype(size);
    }
    if (count != 1)
        return refused(snes,
                       (count == 0 ? QCoreApplication::translate("Formats",
                           "The %1 save state does not hold the console's work RAM.")
                                       .arg(snes)
                                   : wramTwice(snes)));
    if (wramSize != Wram::Size)
        return refused(snes, wramSizeWrong(snes));
    return found(snes, wram);
}

// The picture in the header: the console's frame as it was, 16 bits a
// pixel in the console's own colours, zlib-compressed.
Picture picture(const QByteArray &content)
{
    constexpr qsizetype pictureAt = 3 + 4 + 4 + 4;
    constexpr qsizetype dataAt = pictureAt + 4 * 4 + 4;
    if (content.size() < dataAt)
        return {};
    const quint32 size = readLe32(content, pictureAt);
    const quint32 width = readLe32(content, pictureAt + 4);
    const quint32 height = readLe32(content, pictureAt + 8);
    const quint32 compressed = readLe32(content, dataAt - 4);
    if (width > MaximumPictureSide || height > MaximumPictureSide || quint64(width) * height * 2 != size
        || quint64(content.size() - dataAt) < compressed)
        return {};
    // Why it cannot be inflated is not shown to anyone: a damaged picture
    // is no picture.
    const QString damaged = QStringLiteral("damaged");
    const ZlibTexts texts{damaged, damaged, damaged, damaged, damaged, damaged};
    QByteArray pixels;
    if (!inflateZlib(QByteArrayView(content).sliced(dataAt, compressed), qsizetype(size), &pixels, texts).isEmpty())
        return {};
    return pictureOf555(Order555::RedLow, width, height, pixels);
}

// Its folder is ~/.config/Mesen2 on Linux and Documents\Mesen2 on Windows;
// its states go to SaveStates there, unless its settings (settings.json)
// say otherwise: Preferences.OverrideSaveStateFolder and SaveStateFolder.
QStringList stateFolders(const Home &home)
{
    const QString base = home.windows ? home.documents + QStringLiteral("/Mesen2")
                                      : home.configHome + QStringLiteral("/Mesen2");
    const QJsonObject preferences = QJsonDocument::fromJson(
                                        Places::readSettings(base + QStringLiteral("/settings.json")).toUtf8())
                                        .object()
                                        .value(QStringLiteral("Preferences"))
                                        .toObject();
    const QString set = preferences.value(QStringLiteral("SaveStateFolder")).toString();
    if (preferences.value(QStringLiteral("OverrideSaveStateFolder")).toBool() && !set.isEmpty())
        return {Places::resolved(set, home, base)};
    return {base + QStringLiteral("/SaveStates")};
}

constexpr Variant Variants[]{{
    .signature = Core::Mesen::Signature,
    .locate = locate,
    .unpack = unpack,
    .pack = pack,
    .packing = "zlib",
    .picture = picture,
}};

} // namespace

namespace Emulators {

extern const Emulator Mesen;
const Emulator Mesen{
    .name = Name,
    .description = QT_TRANSLATE_NOOP("Formats", "Mesen 2 Save States"),
    .patterns = "*.mss",
    .mimeType = "application/x-mesen-savestate",
    .extensions = "mss",
    .variants = Variants,
    .stateFolders = stateFolders,
};

} // namespace Emulators

} // namespace Core
