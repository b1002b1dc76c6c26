// The save states of Mednafen: "MDFNSVST", a header, a preview picture
// (three bytes a pixel: red, green, blue), then sections of entries. Its module snes_faust keeps the WRAM as the
// entry WRAM of the section SNES; its module snes keeps bsnes's own state
// as the entry OmniCat of the section DATA.
#include "core/formats/bsnesserializer.h"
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

constexpr char Name[] = "Mednafen";

QString name()
{
    return QLatin1String(Name);
}

// Where an entry the editor reads lies, and how many times the state holds it.
struct Entry
{
    qsizetype count = 0;
    qint64 at = -1;
    qint64 size = 0;
};

// The two entries that hold the WRAM, one for each module.
struct WramEntries
{
    Entry faustWram; // section SNES, entry WRAM: snes_faust's
    Entry omniCat;   // section DATA, entry OmniCat: snes's, bsnes's own state
};

// Walks the sections from `at` to the end: each a name padded with zero
// bytes to 32, its length (u32), then entries: a name's length (u8), the
// name, the data's length (u32), the data. Notes where the WRAM entries
// lie; the sentence saying what is wrong, or an empty string.
QString walkSections(QByteArrayView content, qsizetype at, WramEntries *entries)
{
    while (at < content.size()) {
        if (content.size() - at < MednafenSectionHeaderSize)
            return unexplained(name());
        QByteArrayView section = content.sliced(at, 32);
        const qsizetype nameEnd = section.indexOf('\0');
        if (nameEnd >= 0) {
            if (section.sliced(nameEnd).count('\0') != section.size() - nameEnd)
                return unexplained(name());
            section = section.first(nameEnd);
        }
        if (section.isEmpty() || !Bytes::isPrintable(section))
            return unexplained(name());
        const qint64 length = Bytes::readLe32(content, at + 32);
        at += MednafenSectionHeaderSize;
        if (content.size() - at < length)
            return pastEnd(name(), section);
        const qsizetype end = at + qsizetype(length);
        for (qsizetype entryAt = at; entryAt < end;) {
            const qsizetype nameLength = static_cast<unsigned char>(content[entryAt]);
            if (end - entryAt < 1 + nameLength + 4)
                return pastEnd(name(), section);
            const QByteArrayView entry = content.sliced(entryAt + 1, nameLength);
            const qint64 size = Bytes::readLe32(content, entryAt + 1 + nameLength);
            entryAt += 1 + nameLength + 4;
            if (end - entryAt < size)
                return QCoreApplication::translate("Formats",
                                                   "The %1 save state is damaged. "
                                                   "Its entry %2 goes past the end of its section %3.")
                    .arg(name(), Bytes::shown(entry), Bytes::shown(section));
            Entry *wanted = section == "SNES" && entry == "WRAM" ? &entries->faustWram
                : section == "DATA" && entry == "OmniCat"        ? &entries->omniCat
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
    return {};
}

// The WRAM of the module that wrote the state, of the entries it holds.
Located pickWram(QByteArrayView content, const WramEntries &entries)
{
    const Entry &faustWram = entries.faustWram;
    const Entry &omniCat = entries.omniCat;
    if (faustWram.count + omniCat.count == 0)
        return refused(name(), QCoreApplication::translate(
                                   "Formats", "It is a %1 save state of another console, or of a module the editor "
                                              "does not know; it knows the modules snes and snes_faust.")
                                   .arg(name()));
    if (faustWram.count + omniCat.count > 1)
        return refused(name(), wramTwice(name()));
    if (faustWram.count) {
        const QString faust = QStringLiteral("%1 (snes_faust)").arg(name());
        if (faustWram.size != Wram::Size)
            return refused(faust, wramSizeWrong(faust));
        return found(faust, faustWram.at);
    }
    const QString snes = QStringLiteral("%1 (snes)").arg(name());
    const QByteArrayView bsnes = content.sliced(omniCat.at, omniCat.size);
    if (!bsnes.startsWith(BsnesSerializer::Signature) || bsnes.size() < MednafenBsnesWram
        || Bytes::readLe32(bsnes, 4) != MednafenBsnesVersion || bsnes.size() < MednafenBsnesWram + Wram::Size)
        return refused(snes,
                       QCoreApplication::translate(
                           "Formats", "The %1 save state is laid out in a way the editor does not know. "
                                      "Its entry OmniCat is not of the kind it knows.")
                           .arg(snes));
    return found(snes, omniCat.at + MednafenBsnesWram);
}

Located locate(QByteArrayView content)
{
    if (content.size() < MednafenHeaderSize)
        return refused(name(), cutOff(name()));
    if (Bytes::readLe32(content, 20) != quint64(content.size()))
        return refused(name(), QCoreApplication::translate(
                                   "Formats", "The %1 save state's header gives another size than the state has.")
                                   .arg(name()));
    const quint64 preview = quint64(Bytes::readLe32(content, 24)) * Bytes::readLe32(content, 28) * 3;
    if (preview > quint64(content.size() - MednafenHeaderSize))
        return refused(name(), QCoreApplication::translate(
                                   "Formats", "The %1 save state's preview image goes past the end of the state.")
                                   .arg(name()));
    WramEntries entries;
    if (QString why = walkSections(content, MednafenHeaderSize + qsizetype(preview), &entries); !why.isEmpty())
        return refused(name(), why);
    return pickWram(content, entries);
}

// The preview that follows the header: its width and height are the
// header's last two numbers, and it has three bytes a pixel.
Picture picture(const QByteArray &content)
{
    if (content.size() < MednafenHeaderSize)
        return {};
    return pictureOfRgb888(Bytes::readLe32(content, 24), Bytes::readLe32(content, 28), content,
                     MednafenHeaderSize);
}

// Its base folder is $MEDNAFEN_HOME, else ~/.mednafen (on Windows, with no
// such variable, the program's own folder, which cannot be known); its
// settings (mednafen.cfg there) name the states' folder, filesys.path_state,
// relative to the base folder: "mcs" unless changed.
QStringList stateFolders(const Home &home)
{
    const QString named = home.variable(QStringLiteral("MEDNAFEN_HOME"));
    const QString base = !named.isEmpty() ? named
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

constexpr Variant Variants[]{{.signature = MednafenSignature, .locate = locate, .picture = picture}};

} // namespace

namespace Emulators {

extern const Emulator Mednafen;
const Emulator Mednafen{
    .name = Name,
    .description = QT_TRANSLATE_NOOP("Formats", "Mednafen Save States"),
    .patterns = "*.mc?",
    .mimeType = "application/x-mednafen-savestate",
    .extensions = "mc0 mc1 mc2 mc3 mc4 mc5 mc6 mc7 mc8 mc9",
    .variants = Variants,
    .stateFolders = stateFolders,
};

} // namespace Emulators

} // namespace Core
