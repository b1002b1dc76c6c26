#include "core/formats/snes9x.h"

#include "core/formats/bytes.h"
#include "core/formats/places.h"
#include "core/formats/wram.h"

#include <QCoreApplication>

namespace Core {

namespace Snes9x {

namespace {

// The signature, four digits of version and a newline.
constexpr qsizetype HeaderSize = 14;
// A block's header: a three-character name, a colon, six digits of length, a colon.
constexpr qsizetype BlockHeaderSize = 11;

} // namespace

Located locate(QByteArrayView content, qint64 base, const QString &name)
{
    using Bytes::isDigits;
    if (content.size() < HeaderSize || !isDigits(content.sliced(9, 4)) || content[13] != '\n')
        return refused(name, damagedHeader(name));
    qsizetype ramCount = 0;
    qint64 ram = -1;
    for (qsizetype at = HeaderSize; at < content.size();) {
        const QByteArrayView header = content.sliced(at, std::min(BlockHeaderSize, content.size() - at));
        if (header.size() < BlockHeaderSize || !Bytes::isPrintable(header.first(3)) || header.first(3).contains(':')
            || header[3] != ':' || !isDigits(header.sliced(4, 6)) || header[10] != ':')
            return refused(name, unexplained(name));
        const qsizetype length = header.sliced(4, 6).toLongLong();
        at += BlockHeaderSize;
        if (content.size() - at < length)
            return refused(name, pastEnd(name, header.first(3)));
        if (header.first(3) == "RAM") {
            ++ramCount;
            if (length != Wram::Size)
                return refused(name, wramSizeWrong(name));
            ram = at;
        }
        at += length;
    }
    if (ramCount == 0)
        return refused(name, QCoreApplication::translate("Formats",
            "The %1 save state does not hold the console's work RAM. It has no RAM block.").arg(name));
    if (ramCount > 1)
        return refused(
            name, QCoreApplication::translate("Formats",
                "The %1 save state holds the console's work RAM more than once. "
                "It has more than one RAM block.").arg(name));
    return found(name, base + ram);
}

Picture picture(const QByteArray &content)
{
    // The block SHO: width and height (16-bit big-endian), whether it is
    // interlaced (a byte), then three bytes a pixel in a buffer for the
    // largest picture. The blocks were checked when the WRAM was found.
    for (qsizetype at = HeaderSize; content.size() - at >= BlockHeaderSize;) {
        const QByteArrayView header = QByteArrayView(content).sliced(at, BlockHeaderSize);
        const qsizetype length = header.sliced(4, 6).toLongLong();
        at += BlockHeaderSize;
        if (length < 0 || content.size() - at < length)
            return {};
        if (header.first(3) == "SHO" && length >= 5) {
            const auto *u = reinterpret_cast<const unsigned char *>(content.constData() + at);
            // Its pixels must lie inside the block, not merely the content.
            return pictureOfBytes555(quint32(u[0] << 8 | u[1]), quint32(u[2] << 8 | u[3]),
                                     QByteArrayView(content).sliced(at + 5, length - 5));
        }
        at += length;
    }
    return {};
}

// Its program for Linux desktops keeps its settings in
// ~/.config/snes9x/snes9x.conf (or Flatpak's folder of it), which names the
// states' folder as SaveStateDirectory; the older X11 program keeps its
// states in ~/.snes9x/savestate. On Windows the program keeps them beside
// itself, in a folder that cannot be known.
QStringList stateFolders(const Home &home)
{
    if (home.windows)
        return {};
    QStringList folders;
    for (const QString &config : QStringList{home.configHome + QStringLiteral("/snes9x"),
                                  home.home + QStringLiteral("/.var/app/com.snes9x.Snes9x/config/snes9x")}) {
        const QString set = Places::settingsValue(Places::readSettings(config + QStringLiteral("/snes9x.conf")),
                                                  QStringLiteral("SaveStateDirectory"));
        if (!set.isEmpty())
            folders << Places::resolved(set, home, config);
    }
    folders << home.home + QStringLiteral("/.snes9x/savestate");
    return folders;
}

} // namespace Snes9x

namespace Emulators {

namespace {
constexpr char Name[] = "Snes9x";
constexpr Variant Variants[]{{
    .signature = Core::Snes9x::Signature,
    .locate = [](QByteArrayView content) { return Core::Snes9x::locate(content, 0, QLatin1String(Name)); },
    .picture = Core::Snes9x::picture,
}};
} // namespace

extern const Emulator Snes9x;
const Emulator Snes9x{
    .name = Name,
    .description = QT_TRANSLATE_NOOP("Formats", "Snes9x Save States"),
    .patterns = "*.00?",
    .mimeType = "application/x-snes9x-savestate",
    .extensions = "000 001 002 003 004 005 006 007 008 009",
    .variants = Variants,
    .stateFolders = Core::Snes9x::stateFolders,
};

} // namespace Emulators

} // namespace Core
