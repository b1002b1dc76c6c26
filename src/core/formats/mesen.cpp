#include "core/formats/mesen.h"

#include "core/formats/wram.h"

#include <QCoreApplication>

namespace Core::Mesen {

namespace {

constexpr QByteArrayView WramEntry = "memoryManager.workRam";

quint32 readLe32(QByteArrayView data, qsizetype at)
{
    const auto *u = reinterpret_cast<const unsigned char *>(data.data() + at);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

QString name()
{
    return QStringLiteral("Mesen 2");
}

QString cutOff()
{
    return QCoreApplication::translate("Formats", "The %1 save state is cut off.").arg(name());
}

Located refused(const QString &error, Format format = Format::Unknown)
{
    Located located;
    located.format = format;
    located.name = format == Format::MesenSnes ? QStringLiteral("Mesen 2 (SNES)") : name();
    located.error = error;
    located.recognised = true;
    return located;
}

} // namespace

QString readHeader(QByteArrayView data, Header *header)
{
    // The signature and three versions, then the picture's four numbers
    // and the size of its compressed data.
    constexpr qsizetype fixed = 3 + 4 + 4 + 4 + 4 * 4 + 4;
    if (!data.startsWith(Signature) || data.size() < fixed)
        return cutOff();
    header->formatVersion = readLe32(data, 7);
    header->console = readLe32(data, 11);
    if (header->formatVersion != FormatVersion)
        return QCoreApplication::translate(
                   "Formats", "The Mesen 2 save state is of file format version %1; the editor knows version 4 only.")
            .arg(header->formatVersion);
    qsizetype at = fixed;
    const quint32 picture = readLe32(data, at - 4);
    if (quint64(data.size() - at) < picture)
        return QCoreApplication::translate("Formats",
                                           "The Mesen 2 save state's picture goes past the end of the state.");
    at += qsizetype(picture);
    if (data.size() - at < 4)
        return cutOff();
    const quint32 gameName = readLe32(data, at);
    at += 4;
    if (quint64(data.size() - at) < gameName)
        return QCoreApplication::translate("Formats",
                                           "The Mesen 2 save state's game name goes past the end of the state.");
    at += qsizetype(gameName);
    header->size = at;
    return {};
}

Located locate(QByteArrayView content)
{
    Header header;
    if (const QString error = readHeader(content, &header); !error.isEmpty())
        return refused(error);
    if (header.console != SnesConsole)
        return refused(QCoreApplication::translate(
            "Formats",
            "It is a Mesen 2 save state of another console; the editor knows its states of the SNES only."));
    const QString snes = QStringLiteral("Mesen 2 (SNES)");
    // The values, decompressed, fill the rest of the content.
    const QByteArrayView values = content.sliced(header.size);
    qsizetype count = 0;
    qint64 wram = -1;
    qint64 wramSize = 0;
    for (qsizetype at = 0; at < values.size();) {
        const qsizetype end = values.indexOf('\0', at);
        if (end <= at || values.size() - (end + 1) < 4)
            return refused(QCoreApplication::translate(
                               "Formats", "The %1 save state's values hold bytes that the editor cannot explain.")
                               .arg(snes),
                           Format::MesenSnes);
        const QByteArrayView entry = values.sliced(at, end - at);
        const quint32 size = readLe32(values, end + 1);
        at = end + 1 + 4;
        if (quint64(values.size() - at) < size)
            return refused(QCoreApplication::translate(
                               "Formats", "The %1 save state is damaged: a value goes past the end of the values.")
                               .arg(snes),
                           Format::MesenSnes);
        if (entry == WramEntry) {
            ++count;
            wram = header.size + at;
            wramSize = size;
        }
        at += qsizetype(size);
    }
    if (count != 1)
        return refused(
            count == 0
                ? QCoreApplication::translate("Formats", "The %1 save state holds no work RAM.").arg(snes)
                : QCoreApplication::translate("Formats", "The %1 save state holds the work RAM more than once.")
                      .arg(snes),
            Format::MesenSnes);
    if (wramSize != Wram::Size)
        return refused(
            QCoreApplication::translate("Formats", "The %1 save state's work RAM is not %2 bytes long.")
                .arg(snes)
                .arg(Wram::Size),
            Format::MesenSnes);
    Located located;
    located.format = Format::MesenSnes;
    located.name = snes;
    located.wramOffset = wram;
    located.recognised = true;
    return located;
}

} // namespace Core::Mesen
