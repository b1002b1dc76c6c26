/*
 * Keeps the fixed list of known emulators and answers every question about them by walking it in
 * order: it names file kinds and folders, finds archived state names, and recognises content by
 * signature. unpack() decompresses a file and then lets the recognised variant undo its own
 * packing; pack() does the reverse, packing by the variant first and compressing last. Since
 * recognition takes the first match in list order and then variant order, that order decides which
 * layout a file is read as.
 */
#include "core/formats/formats.h"

#include "core/formats/bytes.h"
#include "core/formats/wram.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace Core {

// Each entry is defined in its emulator's own file.
namespace Emulators {
extern const Emulator Zsnes, Snes9x, RetroArch, Mednafen, Mesen, Bsnes;
}

namespace {

// The list: every emulator the editor knows. To add one, add its file and
// its line here.
constexpr std::array<const Emulator *, 6> List{
    &Emulators::Zsnes,
    &Emulators::Snes9x,
    &Emulators::RetroArch,
    &Emulators::Mednafen,
    &Emulators::Mesen,
    &Emulators::Bsnes,
};

} // namespace

std::span<const Emulator *const> emulatorList()
{
    // The span views a namespace-scope constexpr array, so it stays valid for the whole run.
    return List;
}

QList<FileKind> fileKinds()
{
    QList<FileKind> kinds;
    // Patterns are split on single spaces, so "*.mc?" gives one pattern and "*.a *.b" gives two.
    for (const Emulator *emulator : List)
        kinds.append({QCoreApplication::translate("Formats", emulator->description),
                      QString::fromLatin1(emulator->patterns).split(u' ')});
    return kinds;
}

// The error stays empty, so ok() holds exactly when wramOffset is not negative.
Located found(const QString &name, qint64 wramOffset)
{
    Located located;
    located.name = name;
    located.wramOffset = wramOffset;
    return located;
}

// wramOffset stays -1, so ok() is false even if an empty error is passed.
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

Recognised recognise(QByteArrayView content)
{
    // The first signature that matches wins. A signature that is a prefix of another must
    // therefore be tried after the longer one, or it would claim the longer one's states.
    for (const Emulator *emulator : List) {
        for (const Variant &variant : emulator->variants) {
            if (content.startsWith(variant.signature))
                return {emulator, &variant};
        }
    }
    return {};
}

qint64 smallestState()
{
    // -1 stays as the answer when no emulator changes its states in place; otherwise the minimum
    // leastFile is taken, e.g. 80 of 100 and 80.
    qint64 smallest = -1;
    for (const Emulator *emulator : List) {
        if (emulator->inPlace && (smallest < 0 || emulator->inPlace->leastFile < smallest))
            smallest = emulator->inPlace->leastFile;
    }
    return smallest;
}

Unpacked unpack(const QByteArray &file)
{
    Unpacked unpacked = decompress(file);
    // A decompression error is passed on as it is, and no variant sees the bytes.
    if (!unpacked.ok())
        return unpacked;
    // Only variants that pack their own content (Mesen's has unpack) go further; the rest keep the
    // decompressed bytes as the content.
    if (const Recognised recognised = recognise(unpacked.content); recognised && recognised.variant->unpack) {
        QByteArray content;
        unpacked.error = recognised.variant->unpack(unpacked.content, &content);
        // The content is replaced even when the variant failed, but the error is set, so ok() is
        // false and callers must not use it.
        unpacked.content = std::move(content);
    }
    return unpacked;
}

QString pack(const QByteArray &content, const Compressed &compressed, QByteArray *file)
{
    // Cleared first, so every early return leaves the file empty.
    file->clear();
    // Nothing is written that a load would refuse.
    if (content.size() > MaximumContentSize)
        return tooLargeToWrite();
    // Recognition works on the content because a self-packing variant keeps its signature at the
    // front of both its file and its content.
    const Recognised recognised = recognise(content);
    if (!recognised || !recognised.variant->pack)
        return compress(content, compressed, file);
    QByteArray bytes;
    if (QString why = recognised.variant->pack(content, &bytes); !why.isEmpty())
        return why;
    return compress(bytes, compressed, file);
}

Located locateWram(QByteArrayView content)
{
    const Recognised recognised = recognise(content);
    if (!recognised)
        return refused({}, notASaveState());
    // The emulator and variant are filled in even when locate() refused, as Located promises;
    // unrecognised content gets an empty name.
    Located located = recognised.variant->locate(content);
    located.emulator = recognised.emulator;
    located.variant = recognised.variant;
    return located;
}

QStringList emulators()
{
    QStringList names;
    for (const Emulator *emulator : List)
        names << QString::fromLatin1(emulator->name);
    return names;
}

QList<StateFolder> stateFolders(const Home &home)
{
    QList<StateFolder> candidates;
    for (const Emulator *emulator : List) {
        if (!emulator->stateFolders)
            continue;
        // Each candidate carries its emulator's name; existingFolders then decides what comes
        // back.
        for (const QString &path : emulator->stateFolders(home))
            candidates.append({QString::fromLatin1(emulator->name), path});
    }
    return existingFolders(candidates, home);
}

namespace {

std::optional<ArchivedName> nameInArchives(QStringView path)
{
    for (const Emulator *emulator : List) {
        if (!emulator->nameInArchive)
            continue;
        // The first emulator that claims the entry names it.
        if (std::optional<ArchivedName> name = emulator->nameInArchive(path))
            return name;
    }
    return std::nullopt;
}

QString noStateIn(const QString &container)
{
    QStringList names;
    for (const Emulator *emulator : List) {
        // Only emulators that keep states in archives are named in the message.
        if (emulator->nameInArchive)
            names << QString::fromLatin1(emulator->name);
    }
    //: %1 names the kind of archive, e.g. ZIP; %2 the emulators that keep their states in archives.
    return QCoreApplication::translate("Formats", "The %1 archive holds no save state of %2.")
        .arg(container, names.join(QStringLiteral(", ")));
}

} // namespace

const EntryNames &archivedStates()
{
    // A function-local static, built once on the first call and shared by every caller after that.
    static const EntryNames names{nameInArchives, noStateIn};
    return names;
}

QString archivedStateName(const QString &key)
{
    const std::optional<ArchivedName> name = nameInArchives(key);
    return name ? name->name : key;
}

QString notASaveState()
{
    QStringList names = emulators();
    // takeLast() needs a non-empty list, and the list holds six emulators. The first five are
    // joined with commas and the sixth follows "or".
    const QString last = names.takeLast();
    //: %1 names emulators, separated by commas; %2 names the last one.
    return QCoreApplication::translate("Formats", "It is not a save state of %1 or %2.")
        .arg(names.join(QStringLiteral(", ")), last);
}

} // namespace Core
