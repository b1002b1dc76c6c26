#include "core/formats/snes9x.h"

#include "core/formats/bytes.h"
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
                return refused(name, QCoreApplication::translate("Formats",
                                                                 "The %1 save state's RAM block is not %2 bytes long.")
                                         .arg(name)
                                         .arg(Wram::Size));
            ram = at;
        }
        at += length;
    }
    if (ramCount == 0)
        return refused(name, QCoreApplication::translate("Formats", "The %1 save state has no RAM block.").arg(name));
    if (ramCount > 1)
        return refused(
            name, QCoreApplication::translate("Formats", "The %1 save state has more than one RAM block.").arg(name));
    return found(name, base + ram);
}

} // namespace Snes9x

namespace Formats {

extern const SaveStateFormat Snes9x;
const SaveStateFormat Snes9x{
    .emulator = "Snes9x",
    .signature = Core::Snes9x::Signature,
    .fileTypes = QT_TRANSLATE_NOOP("Formats", "Snes9x Save States (*.00?)"),
    .mimeType = "application/x-snes9x-savestate",
    .extensions = "000 001 002 003 004 005 006 007 008 009",
    .locate = [](QByteArrayView content) { return Core::Snes9x::locate(content, 0, QStringLiteral("Snes9x")); },
};

} // namespace Formats

} // namespace Core
