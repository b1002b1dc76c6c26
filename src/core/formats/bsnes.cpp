// The save states of bsnes itself, of the version whose serializer the
// editor knows (115.1, bsnes115.h), which it keeps as .bst files: a loose
// one for a game kept as a folder, or an entry of the game's .bsz archive
// (statesinfile.h) for a game loaded from a file.
//
// A .bst file: its signature (u32 0x5A220000), the packed sizes (u32) of the
// two parts that follow, the serializer (bsnes115.h) packed with bsnes's RLE
// of 1-byte words, and a 256×240 preview of 16-bit pixels packed with its
// RLE of 2-byte words (bsnesrle.h).
//
// Unpacked, the content keeps the file's layout with the serializer
// unpacked in place and its size field giving the unpacked size; the
// preview stays packed, its bytes written back as they were.
#include "core/formats/bsnes115.h"
#include "core/formats/bsnesrle.h"
#include "core/formats/bytes.h"
#include "core/formats/formats.h"
#include "core/formats/places.h"

#include <QCoreApplication>

namespace Core {

namespace {

constexpr char SignatureBytes[] = {'\x00', '\x00', '\x22', '\x5a'};
constexpr QByteArrayView Signature(SignatureBytes, sizeof SignatureBytes);
constexpr qsizetype SerializerSizeAt = 4;
constexpr qsizetype PreviewSizeAt = 8;
constexpr qsizetype HeaderSize = 12;

constexpr char Name[] = "bsnes";

QString name()
{
    return QLatin1String(Name);
}

struct Parts
{
    QByteArrayView serializer;
    QByteArrayView preview;
};

// The two parts of a file or of its content, each as long as the header
// says, and together all that follows it.
QString split(QByteArrayView data, Parts *parts)
{
    if (data.size() < HeaderSize)
        return cutOff(name());
    const quint64 serializer = Bytes::readLe32(data, SerializerSizeAt);
    const quint64 preview = Bytes::readLe32(data, PreviewSizeAt);
    const quint64 rest = quint64(data.size() - HeaderSize);
    if (serializer + preview > rest)
        return cutOff(name());
    if (serializer + preview < rest)
        return QCoreApplication::translate("Formats", "The bsnes save state goes on after the two parts its header gives.");
    parts->serializer = data.sliced(HeaderSize, qsizetype(serializer));
    parts->preview = data.sliced(HeaderSize + qsizetype(serializer));
    return {};
}

QString rleFault(BsnesRle::Fault fault)
{
    switch (fault) {
    case BsnesRle::Fault::None:
        break;
    case BsnesRle::Fault::TooLarge:
        return tooLarge();
    case BsnesRle::Fault::CutOff:
        return QCoreApplication::translate("Formats", "The bsnes save state is cut off. "
                                                      "Its compressed machine state ends early.");
    case BsnesRle::Fault::Overrun:
        return QCoreApplication::translate(
            "Formats", "The bsnes save state is damaged. "
                       "A run of its compressed machine state goes past the size it gives.");
    case BsnesRle::Fault::GoesOn:
        return QCoreApplication::translate("Formats",
                                           "The bsnes save state is damaged. "
                                           "Its compressed machine state goes on after its last run.");
    }
    return {};
}

QString unpack(const QByteArray &file, QByteArray *content)
{
    Parts parts;
    if (QString why = split(file, &parts); !why.isEmpty())
        return why;
    content->clear();
    content->append(Signature);
    Bytes::appendLe32(content, 0);
    Bytes::appendLe32(content, quint32(parts.preview.size()));
    if (QString why = rleFault(BsnesRle::unpack(parts.serializer, 1, MaximumContentSize - file.size(), content));
        !why.isEmpty())
        return why;
    const qsizetype serializer = content->size() - HeaderSize;
    for (int i = 0; i < 4; ++i)
        (*content)[SerializerSizeAt + i] = char(quint32(serializer) >> (8 * i));
    content->append(parts.preview);
    return {};
}

QString pack(const QByteArray &content, QByteArray *file)
{
    Parts parts;
    if (QString why = split(content, &parts); !why.isEmpty())
        return notWritten(QCoreApplication::translate("Formats", "The bsnes state it made is damaged: %1").arg(why));
    const QByteArray serializer = BsnesRle::pack(parts.serializer, 1);
    file->reserve(HeaderSize + serializer.size() + parts.preview.size());
    file->append(Signature);
    Bytes::appendLe32(file, quint32(serializer.size()));
    Bytes::appendLe32(file, quint32(parts.preview.size()));
    file->append(serializer);
    file->append(parts.preview);
    return {};
}

Located locate(QByteArrayView content)
{
    Parts parts;
    if (QString why = split(content, &parts); !why.isEmpty())
        return refused(name(), why);
    if (!Bsnes115::isBsnes115(parts.serializer))
        return refused(name(), damagedHeader(name()));
    constexpr Bsnes115::Version Proven[]{Bsnes115::Bsnes1151};
    return Bsnes115::locate(parts.serializer, HeaderSize, QString(), Proven);
}

// The preview: 256 × 240 pixels of 16 bits (0x8000 | RGB555, blue low),
// packed with the RLE of 2-byte words.
Picture picture(const QByteArray &content)
{
    Parts parts;
    if (!split(content, &parts).isEmpty())
        return {};
    return BsnesRle::picture(parts.preview, 256, 240);
}

// bsnes's quick states are slots 1 to 9, and Undo and Redo, which it writes
// itself whenever a state is loaded; its state manager's go by the names
// the player gave them.
std::optional<ArchivedName> nameInArchive(QStringView path)
{
    constexpr QStringView Quick = u"Quick/";
    constexpr QStringView Managed = u"Managed/";
    constexpr QStringView Extension = u".bst";
    if (!path.endsWith(Extension))
        return std::nullopt;
    const QStringView stem = path.chopped(Extension.size());
    if (stem.startsWith(Quick)) {
        const QStringView slot = stem.sliced(Quick.size());
        if (slot == u"Undo" || slot == u"Redo")
            return ArchivedName{slot.toString(), true};
        if (slot.size() == 6 && slot.startsWith(u"Slot ") && slot.back() >= u'1' && slot.back() <= u'9')
            return ArchivedName{slot.toString(), false};
        return std::nullopt;
    }
    if (stem.startsWith(Managed) && stem.size() > Managed.size() && !stem.sliced(Managed.size()).contains(u'/'))
        return ArchivedName{stem.sliced(Managed.size()).toString(), false};
    return std::nullopt;
}

// Its settings (settings.bml, in ~/.config/bsnes on Linux and
// %LOCALAPPDATA%\bsnes on Windows) name the states' folder as Path/States;
// empty, as it starts, means beside each game, which no one place holds.
QStringList stateFolders(const Home &home)
{
    const QString base = home.windows ? home.localAppData + QStringLiteral("/bsnes")
                                      : home.configHome + QStringLiteral("/bsnes");
    const QString text = Places::readSettings(base + QStringLiteral("/settings.bml"));
    // Its nodes nest by indentation: "Path", then "  States: FOLDER" below it.
    bool inPath = false;
    for (const QString &line : text.split(u'\n')) {
        if (!line.startsWith(u' ')) {
            inPath = line.trimmed() == u"Path";
            continue;
        }
        const QString node = line.trimmed();
        if (inPath && node.startsWith(QStringLiteral("States:")))
            return {Places::resolved(node.sliced(7), home, base)};
    }
    return {};
}

constexpr Variant Variants[]{{
    .signature = Signature,
    .locate = locate,
    .unpack = unpack,
    .pack = pack,
    .packing = "RLE",
    .picture = picture,
}};

} // namespace

namespace Emulators {

extern const Emulator Bsnes;
const Emulator Bsnes{
    .name = Name,
    .description = QT_TRANSLATE_NOOP("Formats", "bsnes Save States"),
    .patterns = "*.bsz *.bst",
    .mimeType = "application/x-bsnes-savestate",
    .extensions = "bsz bst",
    .variants = Variants,
    .nameInArchive = nameInArchive,
    .stateFolders = stateFolders,
};

} // namespace Emulators

} // namespace Core
