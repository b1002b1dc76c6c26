// The save states of Mednafen: "MDFNSVST", a header, a preview picture
// (three bytes a pixel: red, green, blue), then sections of entries. Its module snes_faust keeps the WRAM as the
// entry WRAM of the section SNES; its module snes keeps bsnes's own state
// as the entry OmniCat of the section DATA.
#include "core/formats/bytes.h"
#include "core/formats/formats.h"
#include "core/formats/places.h"
#include "core/formats/wram.h"

#include <QCoreApplication>

namespace Core {

namespace {

constexpr QByteArrayView MednafenSignature = "MDFNSVST";
// The signature, the time saved (u64), the Mednafen version (u32), the
// state's whole size (u32), and the preview's width and height (u32 each).
constexpr qsizetype MednafenHeaderSize = 32;
constexpr qsizetype MednafenSectionHeaderSize = 32 + 4;
// The module snes keeps bsnes's own state in one entry; its serializer
// header (signature, version, cartridge CRC-32, 512-byte description)
// comes before the WRAM.
constexpr quint32 MednafenBsnesVersion = 4;
constexpr qint64 MednafenBsnesWram = 4 + 4 + 4 + 512;

Located locate(QByteArrayView content)
{
    const QString name = QStringLiteral("Mednafen");
    if (content.size() < MednafenHeaderSize)
        return refused(name, cutOff(name));
    if (Bytes::readLe32(content, 20) != quint64(content.size()))
        return refused(name,
                       QCoreApplication::translate(
                           "Formats", "The Mednafen save state's header gives another size than the state has."));
    const quint64 preview = quint64(Bytes::readLe32(content, 24)) * Bytes::readLe32(content, 28) * 3;
    if (preview > quint64(content.size() - MednafenHeaderSize))
        return refused(name,
                       QCoreApplication::translate(
                           "Formats", "The Mednafen save state's preview image goes past the end of the state."));
    struct Entry
    {
        qsizetype count = 0;
        qint64 at = -1;
        qint64 size = 0;
    };
    Entry faustWram; // section SNES, entry WRAM
    Entry omniCat; // section DATA, entry OmniCat
    for (qsizetype at = MednafenHeaderSize + qsizetype(preview); at < content.size();) {
        if (content.size() - at < MednafenSectionHeaderSize)
            return refused(name, unexplained(name));
        // The section's name, padded with zero bytes to 32.
        QByteArrayView section = content.sliced(at, 32);
        const qsizetype nameEnd = section.indexOf('\0');
        if (nameEnd >= 0) {
            if (section.sliced(nameEnd).count('\0') != section.size() - nameEnd)
                return refused(name, unexplained(name));
            section = section.first(nameEnd);
        }
        if (section.isEmpty() || !Bytes::isPrintable(section))
            return refused(name, unexplained(name));
        const qint64 length = Bytes::readLe32(content, at + 32);
        at += MednafenSectionHeaderSize;
        if (content.size() - at < length)
            return refused(name, pastEnd(name, section));
        const qsizetype end = at + qsizetype(length);
        for (qsizetype entryAt = at; entryAt < end;) {
            const qsizetype nameLength = static_cast<unsigned char>(content[entryAt]);
            if (end - entryAt < 1 + nameLength + 4)
                return refused(name, pastEnd(name, section));
            const QByteArrayView entry = content.sliced(entryAt + 1, nameLength);
            const qint64 size = Bytes::readLe32(content, entryAt + 1 + nameLength);
            entryAt += 1 + nameLength + 4;
            if (end - entryAt < size)
                return refused(name,
                               QCoreApplication::translate(
                                   "Formats",
                                   "The Mednafen save state is damaged. "
                                   "Its entry %1 goes past the end of its section %2.")
                                   .arg(Bytes::shown(entry), Bytes::shown(section)));
            Entry *wanted = section == "SNES" && entry == "WRAM" ? &faustWram
                : section == "DATA" && entry == "OmniCat"        ? &omniCat
                                                                 : nullptr;
            if (wanted) {
                ++wanted->count;
                wanted->at = entryAt;
                wanted->size = size;
            }
            entryAt += size;
        }
        at = end;
    }
    if (faustWram.count + omniCat.count == 0)
        return refused(name,
                       QCoreApplication::translate(
                           "Formats",
                           "It is a Mednafen save state of another console, or of a module the editor does not know; "
                           "it knows the modules snes and snes_faust."));
    if (faustWram.count + omniCat.count > 1)
        return refused(
            name,
            wramTwice(name));
    if (faustWram.count) {
        const QString faust = QStringLiteral("Mednafen (snes_faust)");
        if (faustWram.size != Wram::Size)
            return refused(faust, wramSizeWrong(faust));
        return found(faust, faustWram.at);
    }
    const QString snes = QStringLiteral("Mednafen (snes)");
    const QByteArrayView bsnes = content.sliced(omniCat.at, omniCat.size);
    if (!bsnes.startsWith("BST1") || bsnes.size() < MednafenBsnesWram
        || Bytes::readLe32(bsnes, 4) != MednafenBsnesVersion || bsnes.size() < MednafenBsnesWram + Wram::Size)
        return refused(snes,
                       QCoreApplication::translate(
                           "Formats", "The %1 save state is laid out in a way the editor does not know. "
                                      "Its entry OmniCat is not of the kind it knows.")
                           .arg(snes));
    return found(snes, omniCat.at + MednafenBsnesWram);
}

// The preview that follows the header: its width and height are the
// header's last two numbers, and it has three bytes a pixel.
Picture picture(const QByteArray &content)
{
    if (content.size() < MednafenHeaderSize)
        return {};
    return pictureIn(PixelLayout::Rgb888, Bytes::readLe32(content, 24), Bytes::readLe32(content, 28), content,
                     MednafenHeaderSize);
}

// Its base folder is $MEDNAFEN_HOME, else ~/.mednafen (on Windows, with no
// such variable, the program's own folder, which cannot be known); its
// settings (mednafen.cfg there) name the states' folder, filesys.path_state,
// relative to the base folder: "mcs" unless changed.
QStringList stateFolders(const Home &home)
{
    const QString base = !home.mednafenHome.isEmpty() ? home.mednafenHome
        : home.windows                                 ? QString()
                                                       : home.home + QStringLiteral("/.mednafen");
    if (base.isEmpty())
        return {};
    QString set = Places::settingsValue(Places::readSettings(base + QStringLiteral("/mednafen.cfg")),
                                        QStringLiteral("filesys.path_state"));
    if (set.isEmpty())
        set = QStringLiteral("mcs");
    return {Places::resolved(set, home, base)};
}

} // namespace

namespace Formats {

extern const SaveStateFormat Mednafen;
const SaveStateFormat Mednafen{
    .emulator = "Mednafen",
    .signature = MednafenSignature,
    .fileTypes = QT_TRANSLATE_NOOP("Formats", "Mednafen Save States (*.mc?)"),
    .mimeType = "application/x-mednafen-savestate",
    .extensions = "mc0 mc1 mc2 mc3 mc4 mc5 mc6 mc7 mc8 mc9",
    .locate = locate,
    .picture = picture,
    .stateFolders = stateFolders,
};

} // namespace Formats

} // namespace Core
