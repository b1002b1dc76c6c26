#include "core/formats/formats.h"

#include "core/formats/bsnes115.h"
#include "core/formats/mesen.h"
#include "core/formats/wram.h"
#include "core/formats/zsnes.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace Core {

namespace {

quint32 readLe32(QByteArrayView data, qsizetype at)
{
    const auto *u = reinterpret_cast<const unsigned char *>(data.data() + at);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

bool isDigits(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isPrintable(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

// A name read from the file, fit to show in a message.
QString shown(QByteArrayView name)
{
    QString text;
    for (const char c : name)
        text += c >= 0x20 && c < 0x7f ? QChar(c) : QChar(u'?');
    return text.trimmed();
}

Located refused(Format format, const QString &name, const QString &error)
{
    Located located;
    located.format = format;
    located.name = name;
    located.error = error;
    located.recognised = true;
    return located;
}

Located found(Format format, const QString &name, qint64 wramOffset)
{
    Located located;
    located.format = format;
    located.name = name;
    located.wramOffset = wramOffset;
    located.recognised = true;
    return located;
}

QString cutOff(const QString &name)
{
    return QCoreApplication::translate("Formats", "The %1 save state is cut off.").arg(name);
}

QString pastEnd(const QString &name, QByteArrayView block)
{
    return QCoreApplication::translate("Formats",
                                       "The %1 save state is damaged: its block %2 goes past the end of the state.")
        .arg(name, shown(block));
}

QString unexplained(const QString &name)
{
    return QCoreApplication::translate(
               "Formats", "The %1 save state holds bytes after its last block that the editor cannot explain.")
        .arg(name);
}

// --- ZSNES ---------------------------------------------------------------

Located locateZsnes(QByteArrayView content)
{
    const QString name = QStringLiteral("ZSNES");
    // The emulator's states are much longer, but the editor has always
    // needed them only to reach the last counter.
    if (content.size() < Zsnes::MinimumFileSize)
        return refused(Format::Zsnes, name,
                       QCoreApplication::translate(
                           "Formats", "The %1 save state ends before the counters; a %1 save state has at least "
                                      "%2 bytes.")
                           .arg(name)
                           .arg(Zsnes::MinimumFileSize));
    return found(Format::Zsnes, name, Zsnes::WramStart);
}

// --- Snes9x snapshot -----------------------------------------------------

constexpr QByteArrayView Snes9xSignature = "#!s9xsnp:";
// The signature, four digits of version and a newline.
constexpr qsizetype Snes9xHeaderSize = 14;
// A block's header: a three-character name, a colon, six digits of length, a colon.
constexpr qsizetype Snes9xBlockHeaderSize = 11;

// Where the block RAM begins, in a snapshot that is blocks to its last byte.
Located locateSnes9x(QByteArrayView content, qint64 base, Format format, const QString &name)
{
    if (content.size() < Snes9xHeaderSize || !isDigits(content.sliced(9, 4)) || content[13] != '\n')
        return refused(format, name,
                       QCoreApplication::translate("Formats", "The %1 save state's header is damaged.").arg(name));
    qsizetype ramCount = 0;
    qint64 ram = -1;
    for (qsizetype at = Snes9xHeaderSize; at < content.size();) {
        const QByteArrayView header = content.sliced(at, std::min(Snes9xBlockHeaderSize, content.size() - at));
        if (header.size() < Snes9xBlockHeaderSize || !isPrintable(header.first(3)) || header.first(3).contains(':')
            || header[3] != ':' || !isDigits(header.sliced(4, 6)) || header[10] != ':')
            return refused(format, name, unexplained(name));
        const qsizetype length = header.sliced(4, 6).toLongLong();
        at += Snes9xBlockHeaderSize;
        if (content.size() - at < length)
            return refused(format, name, pastEnd(name, header.first(3)));
        if (header.first(3) == "RAM") {
            ++ramCount;
            if (length != Wram::Size)
                return refused(
                    format, name,
                    QCoreApplication::translate("Formats", "The %1 save state's RAM block is not %2 bytes long.")
                        .arg(name)
                        .arg(Wram::Size));
            ram = at;
        }
        at += length;
    }
    if (ramCount == 0)
        return refused(format, name,
                       QCoreApplication::translate("Formats", "The %1 save state has no RAM block.").arg(name));
    if (ramCount > 1)
        return refused(
            format, name,
            QCoreApplication::translate("Formats", "The %1 save state has more than one RAM block.").arg(name));
    return found(format, name, base + ram);
}

// --- bsnes-mercury -------------------------------------------------------

// Signature, serializer version, the ROM's SHA-256 in hex, a description
// and the profile's name.
constexpr qsizetype BsnesHeaderSize = 4 + 4 + 64 + 512 + 16;
constexpr quint32 BsnesSerializerVersion = 27;
// Into the state on a cartridge without SRAM; the cartridge's SRAM comes first.
constexpr qint64 BsnesWram = 10915;
constexpr qint64 GameSram = 2048;

struct BsnesProfile
{
    QByteArrayView profile;
    Format format;
    const char *name;
    // The whole state's size on a cartridge with the game's 2 KiB of SRAM:
    // what confirms that the WRAM lies where it should.
    qsizetype stateSize;
};

// Measured on states that RetroArch 1.14 wrote with each of Debian's
// bsnes-mercury cores (tests/emulators/ makes them again).
constexpr std::array<BsnesProfile, 3> BsnesProfiles{{
    {"Accuracy", Format::RetroArchBsnesAccuracy, "RetroArch (bsnes-mercury accuracy)", 291732},
    {"Balanced", Format::RetroArchBsnesBalanced, "RetroArch (bsnes-mercury balanced)", 377896},
    {"Performance", Format::RetroArchBsnesPerformance, "RetroArch (bsnes-mercury performance)", 322989},
}};

Located locateBsnes(QByteArrayView state, qint64 base)
{
    const QString name = QStringLiteral("RetroArch (bsnes-mercury)");
    if (state.size() < BsnesHeaderSize)
        return refused(Format::Unknown, name, cutOff(name));
    const quint32 version = readLe32(state, 4);
    if (version != BsnesSerializerVersion)
        return refused(
            Format::Unknown, name,
            QCoreApplication::translate(
                "Formats", "The bsnes-mercury save state has serializer version %1; the editor knows version %2 only.")
                .arg(version)
                .arg(BsnesSerializerVersion));
    const QByteArrayView hash = state.sliced(8, 64);
    if (!std::all_of(hash.begin(), hash.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
        return refused(Format::Unknown, name,
                       QCoreApplication::translate("Formats", "The %1 save state's header is damaged.").arg(name));
    QByteArrayView profile = state.sliced(4 + 4 + 64 + 512, 16);
    if (const qsizetype end = profile.indexOf('\0'); end >= 0)
        profile = profile.first(end);
    const auto known = std::find_if(BsnesProfiles.begin(), BsnesProfiles.end(),
                                    [&](const BsnesProfile &p) { return p.profile == profile; });
    if (known == BsnesProfiles.end())
        return refused(Format::Unknown, name,
                       QCoreApplication::translate(
                           "Formats",
                           "The bsnes-mercury save state is of the profile %1, whose layout the editor does not know; "
                           "it knows Accuracy, Balanced and Performance.")
                           .arg(shown(profile)));
    const QString knownName = QString::fromLatin1(known->name);
    if (state.size() != known->stateSize)
        return refused(
            known->format, knownName,
            QCoreApplication::translate(
                "Formats", "The %1 save state's size does not fit a cartridge with the game's %2 KiB of SRAM.")
                .arg(knownName)
                .arg(GameSram / 1024));
    return found(known->format, knownName, base + BsnesWram + GameSram);
}

// --- RetroArch -----------------------------------------------------------

constexpr QByteArrayView RetroArchSignature = "RASTATE";
constexpr QByteArrayView BsnesSignature = "BST1";

// The core's own state, inside RetroArch's container or, from older
// versions, alone.
Located locateCoreState(QByteArrayView state, qint64 base, bool wrapped)
{
    if (state.startsWith(Snes9xSignature))
        return wrapped ? locateSnes9x(state, base, Format::RetroArchSnes9x, QStringLiteral("RetroArch (Snes9x)"))
                       : locateSnes9x(state, base, Format::Snes9x, QStringLiteral("Snes9x"));
    if (Bsnes115::isBsnes115(state))
        return Bsnes115::locate(state, base);
    if (state.startsWith(BsnesSignature))
        return locateBsnes(state, base);
    return refused(Format::Unknown, QStringLiteral("RetroArch"),
                   QCoreApplication::translate(
                       "Formats",
                       "The RetroArch save state comes from a core the editor does not know; it knows the Snes9x, "
                       "bsnes and bsnes-mercury cores."));
}

Located locateRetroArch(QByteArrayView content)
{
    const QString name = QStringLiteral("RetroArch");
    if (content.size() < 8)
        return refused(Format::Unknown, name, cutOff(name));
    if (content[7] != '\x01')
        return refused(Format::Unknown, name,
                       QCoreApplication::translate(
                           "Formats", "The RetroArch save state is of version %1, which the editor does not know.")
                           .arg(int(static_cast<unsigned char>(content[7]))));
    qsizetype memCount = 0;
    QByteArrayView mem;
    qint64 memAt = -1;
    bool ended = false;
    qsizetype at = 8;
    while (at < content.size()) {
        if (content.size() - at < 8)
            return refused(Format::Unknown, name, cutOff(name));
        const QByteArrayView id = content.sliced(at, 4);
        if (!isPrintable(id))
            return refused(Format::Unknown, name, unexplained(name));
        // Each block's data is padded to a multiple of eight bytes.
        const qint64 length = readLe32(content, at + 4);
        const qint64 padded = (length + 7) / 8 * 8;
        at += 8;
        if (content.size() - at < padded)
            return refused(Format::Unknown, name, pastEnd(name, id));
        if (id == "MEM ") {
            ++memCount;
            mem = content.sliced(at, length);
            memAt = at;
        }
        at += padded;
        if (id == "END ") {
            ended = true;
            break;
        }
    }
    if (!ended)
        return refused(Format::Unknown, name, cutOff(name));
    if (at != content.size())
        return refused(Format::Unknown, name, unexplained(name));
    if (memCount != 1)
        return refused(Format::Unknown, name,
                       memCount == 0 ? QCoreApplication::translate(
                           "Formats", "The RetroArch save state has no MEM block, which holds the core's state.")
                                     : QCoreApplication::translate(
                                         "Formats", "The RetroArch save state has more than one MEM block."));
    return locateCoreState(mem, memAt, true);
}

Located locateBareCoreState(QByteArrayView content)
{
    return locateCoreState(content, 0, false);
}

Located locateSnes9xAlone(QByteArrayView content)
{
    return locateCoreState(content, 0, false);
}

// --- Mednafen ------------------------------------------------------------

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

Located locateMednafen(QByteArrayView content)
{
    const QString name = QStringLiteral("Mednafen");
    if (content.size() < MednafenHeaderSize)
        return refused(Format::Unknown, name, cutOff(name));
    if (readLe32(content, 20) != quint64(content.size()))
        return refused(Format::Unknown, name,
                       QCoreApplication::translate(
                           "Formats", "The Mednafen save state's header gives another size than the state has."));
    const quint64 preview = quint64(readLe32(content, 24)) * readLe32(content, 28) * 3;
    if (preview > quint64(content.size() - MednafenHeaderSize))
        return refused(Format::Unknown, name,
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
            return refused(Format::Unknown, name, unexplained(name));
        // The section's name, padded with zero bytes to 32.
        QByteArrayView section = content.sliced(at, 32);
        const qsizetype nameEnd = section.indexOf('\0');
        if (nameEnd >= 0) {
            if (section.sliced(nameEnd).count('\0') != section.size() - nameEnd)
                return refused(Format::Unknown, name, unexplained(name));
            section = section.first(nameEnd);
        }
        if (section.isEmpty() || !isPrintable(section))
            return refused(Format::Unknown, name, unexplained(name));
        const qint64 length = readLe32(content, at + 32);
        at += MednafenSectionHeaderSize;
        if (content.size() - at < length)
            return refused(Format::Unknown, name, pastEnd(name, section));
        const qsizetype end = at + qsizetype(length);
        for (qsizetype entryAt = at; entryAt < end;) {
            const qsizetype nameLength = static_cast<unsigned char>(content[entryAt]);
            if (end - entryAt < 1 + nameLength + 4)
                return refused(Format::Unknown, name, pastEnd(name, section));
            const QByteArrayView entry = content.sliced(entryAt + 1, nameLength);
            const qint64 size = readLe32(content, entryAt + 1 + nameLength);
            entryAt += 1 + nameLength + 4;
            if (end - entryAt < size)
                return refused(Format::Unknown, name,
                               QCoreApplication::translate(
                                   "Formats",
                                   "The Mednafen save state is damaged: its entry %1 goes past the end of its section "
                                   "%2.")
                                   .arg(shown(entry), shown(section)));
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
        return refused(Format::Unknown, name,
                       QCoreApplication::translate(
                           "Formats",
                           "It is a Mednafen save state of another console, or of a module the editor does not know; "
                           "it knows the modules snes and snes_faust."));
    if (faustWram.count + omniCat.count > 1)
        return refused(
            Format::Unknown, name,
            QCoreApplication::translate("Formats", "The Mednafen save state holds the work RAM more than once."));
    if (faustWram.count) {
        const QString faust = QStringLiteral("Mednafen (snes_faust)");
        if (faustWram.size != Wram::Size)
            return refused(
                Format::MednafenSnesFaust, faust,
                QCoreApplication::translate("Formats", "The %1 save state's WRAM entry is not %2 bytes long.")
                    .arg(faust)
                    .arg(Wram::Size));
        return found(Format::MednafenSnesFaust, faust, faustWram.at);
    }
    const QString snes = QStringLiteral("Mednafen (snes)");
    const QByteArrayView bsnes = content.sliced(omniCat.at, omniCat.size);
    if (!bsnes.startsWith(BsnesSignature) || bsnes.size() < MednafenBsnesWram
        || readLe32(bsnes, 4) != MednafenBsnesVersion || bsnes.size() < MednafenBsnesWram + Wram::Size)
        return refused(Format::MednafenSnes, snes,
                       QCoreApplication::translate(
                           "Formats", "The %1 save state's entry OmniCat is not of the kind the editor knows.")
                           .arg(snes));
    return found(Format::MednafenSnes, snes, omniCat.at + MednafenBsnesWram);
}

// --- The formats ---------------------------------------------------------

// Every format the editor knows, by the signature its content begins with.
// Every other format holds the whole WRAM.
constexpr std::array<SaveStateFormat, 6> KnownFormats{{
    {"ZSNES", QByteArrayView(Zsnes::Signature.data(), qsizetype(Zsnes::Signature.size())), Writing::InPlace,
     Zsnes::MinimumFileSize, Zsnes::WramStart, locateZsnes},
    {"Snes9x", Snes9xSignature, Writing::Whole, Wram::Size, -1, locateSnes9xAlone},
    {"RetroArch", RetroArchSignature, Writing::Whole, Wram::Size, -1, locateRetroArch},
    // Older RetroArch versions write the core's state alone; its Snes9x
    // core's is found by the Snes9x row.
    {"RetroArch", BsnesSignature, Writing::Whole, Wram::Size, -1, locateBareCoreState},
    {"Mednafen", MednafenSignature, Writing::Whole, Wram::Size, -1, locateMednafen},
    // Its content as the container layer unpacks it: the header, then the
    // values decompressed.
    {"Mesen 2", Mesen::Signature, Writing::Whole, Wram::Size, -1, Mesen::locate},
}};

static_assert(std::all_of(KnownFormats.begin(), KnownFormats.end(),
                          [](const SaveStateFormat &format) {
                              return format.signature.size() <= SignatureRoom
                                     && (format.writing == Writing::InPlace) == (format.fixedWram >= 0);
                          })
                  && std::any_of(KnownFormats.begin(), KnownFormats.end(),
                                 [](const SaveStateFormat &format) { return format.signature.size() == SignatureRoom; }),
              "SignatureRoom is the longest signature; a fixed WRAM for exactly the formats written in place");

} // namespace

const SaveStateFormat *formatOf(QByteArrayView content)
{
    for (const SaveStateFormat &format : KnownFormats) {
        if (content.startsWith(format.signature))
            return &format;
    }
    return nullptr;
}

qint64 smallestState()
{
    qint64 smallest = KnownFormats.front().minimumSize;
    for (const SaveStateFormat &format : KnownFormats)
        smallest = std::min(smallest, format.minimumSize);
    return smallest;
}

Located locateWram(QByteArrayView content)
{
    if (const SaveStateFormat *format = formatOf(content))
        return format->locate(content);
    Located located;
    located.error = QCoreApplication::translate(
        "Formats", "It is not a save state of ZSNES, Snes9x, RetroArch, Mednafen or Mesen 2.");
    return located;
}

} // namespace Core
