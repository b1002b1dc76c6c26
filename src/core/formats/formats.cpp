#include "core/formats/formats.h"

#include "core/formats/bytes.h"
#include "core/formats/wram.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace Core {

// Each entry is defined in its emulator's own file.
namespace Formats {
extern const SaveStateFormat Zsnes, Snes9x, RetroArch, RetroArchCoreAlone, Mednafen, Mesen, Bsnes;
}

namespace {

// The list: every format the editor knows, by the signature its content
// begins with. To add an emulator, add its file and its line here.
constexpr std::array<const SaveStateFormat *, 7> List{
    &Formats::Zsnes,
    &Formats::Snes9x,
    &Formats::RetroArch,
    &Formats::RetroArchCoreAlone,
    &Formats::Mednafen,
    &Formats::Mesen,
    &Formats::Bsnes,
};

} // namespace

std::span<const SaveStateFormat *const> saveStateFormats()
{
    return List;
}

Located found(const QString &name, qint64 wramOffset)
{
    Located located;
    located.name = name;
    located.wramOffset = wramOffset;
    return located;
}

Located refused(const QString &name, const QString &error)
{
    Located located;
    located.name = name;
    located.error = error;
    return located;
}

QString cutOff(const QString &name)
{
    return QCoreApplication::translate("Formats", "The %1 save state is cut off.").arg(name);
}

QString damagedHeader(const QString &name)
{
    return QCoreApplication::translate("Formats", "The %1 save state's header is damaged.").arg(name);
}

QString unexplained(const QString &name)
{
    return QCoreApplication::translate(
               "Formats", "The %1 save state holds bytes at its end that the editor cannot explain. "
                          "They follow its last block.")
        .arg(name);
}

QString pastEnd(const QString &name, QByteArrayView block)
{
    return QCoreApplication::translate("Formats",
                                       "The %1 save state is damaged. Its block %2 goes past the end of the state.")
        .arg(name, Bytes::shown(block));
}

QString wramTwice(const QString &name)
{
    return QCoreApplication::translate("Formats", "The %1 save state holds the console's work RAM more than once.")
        .arg(name);
}

QString wramSizeWrong(const QString &name)
{
    return QCoreApplication::translate("Formats",
                                       "The %1 save state's copy of the console's work RAM is not %2 bytes long.")
        .arg(name)
        .arg(Wram::Size);
}

const SaveStateFormat *formatOf(QByteArrayView content)
{
    for (const SaveStateFormat *format : List) {
        if (content.startsWith(format->signature))
            return format;
    }
    return nullptr;
}

qint64 smallestState()
{
    qint64 smallest = -1;
    for (const SaveStateFormat *format : List) {
        if (format->writing == Writing::InPlace && (smallest < 0 || format->minimumSize < smallest))
            smallest = format->minimumSize;
    }
    return smallest;
}

Unpacked unpack(const QByteArray &file)
{
    Decompressed decompressed = decompress(file);
    Unpacked unpacked{std::move(decompressed.content), std::move(decompressed.container),
                      std::move(decompressed.error)};
    if (!unpacked.ok())
        return unpacked;
    if (const SaveStateFormat *format = formatOf(unpacked.content); format && format->unpack) {
        QByteArray content;
        unpacked.error = format->unpack(unpacked.content, &content);
        unpacked.content = std::move(content);
    }
    return unpacked;
}

QString compressionName(const Container &container, const SaveStateFormat *format)
{
    QStringList names;
    if (container.compression == Compression::Gzip)
        names << QStringLiteral("gzip");
    else if (container.compression == Compression::Rzip)
        names << QStringLiteral("RZIP");
    if (format && format->packing)
        names << QLatin1String(format->packing);
    return names.join(QStringLiteral(", "));
}

QString pack(const QByteArray &content, const Container &container, QByteArray *file)
{
    file->clear();
    // Nothing is written that a load would refuse.
    if (content.size() > MaximumContentSize)
        return tooLargeToWrite();
    const SaveStateFormat *format = formatOf(content);
    if (!format || !format->pack)
        return compress(content, container, file);
    QByteArray bytes;
    if (QString why = format->pack(content, &bytes); !why.isEmpty())
        return why;
    return compress(bytes, container, file);
}

Located locateWram(QByteArrayView content)
{
    const SaveStateFormat *format = formatOf(content);
    if (!format)
        return refused({}, notASaveState());
    Located located = format->locate(content);
    located.format = format;
    return located;
}

QStringList emulators()
{
    QStringList names;
    for (const SaveStateFormat *format : List) {
        if (!names.contains(QLatin1String(format->emulator)))
            names << QString::fromLatin1(format->emulator);
    }
    return names;
}

QString notASaveState()
{
    QStringList names = emulators();
    const QString last = names.takeLast();
    //: %1 names emulators, separated by commas; %2 names the last one.
    return QCoreApplication::translate("Formats", "It is not a save state of %1 or %2.")
        .arg(names.join(QStringLiteral(", ")), last);
}

} // namespace Core
