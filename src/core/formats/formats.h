#pragma once

#include "core/formats/compression.h"
#include "core/formats/picture.h"
#include "core/formats/places.h"
#include "core/formats/statesinfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QList>

#include <optional>

#include <span>

// The emulators the editor knows: one entry an emulator, each in a file of
// its own beside this one, and the list of them in formats.cpp. This is the
// list's public face: the window reads from it how the Open dialog and the
// desktop name the files, and where the emulators keep them; the core reads
// through it any state a file holds, once the archive stage (statesinfile.h)
// has taken it out and the compression stage (compression.h) has
// decompressed it. A state is recognised by its content, never by the
// file's name.
namespace Core {

struct Emulator;
struct Variant;

struct Located
{
    // The emulator and the variant whose signature the content carries, even
    // when it is then refused; nothing when no variant's does.
    const Emulator *emulator = nullptr;
    const Variant *variant = nullptr;
    // The emulator as a user knows it, with the core where it has cores, e.g.
    // "RetroArch (bsnes-mercury Balanced)"; set once the emulator is known,
    // even when refused.
    QString name;
    // Where WRAM address 0 lies in the content; -1 when refused. The
    // content holds at least Wram::NeededSize bytes from here (a state
    // changed where its counters stand) or all Wram::Size bytes.
    qint64 wramOffset = -1;
    // A sentence saying what is wrong; empty on success.
    QString error;

    bool ok() const { return error.isEmpty() && wramOffset >= 0; }
};

// What a variant's locate() gives back: the WRAM found, or why not.
Located found(const QString &name, qint64 wramOffset);
Located refused(const QString &name, const QString &error);

// What the formats say alike of a state of theirs named `name`: it is cut
// off; its header is damaged; it holds bytes after its last block that the
// editor cannot explain; its block `block` goes past its end.
QString cutOff(const QString &name);
QString damagedHeader(const QString &name);
QString unexplained(const QString &name);
QString pastEnd(const QString &name, QByteArrayView block);
// It holds the console's work RAM more than once; its copy of it is not
// Wram::Size bytes long.
QString wramTwice(const QString &name);
QString wramSizeWrong(const QString &name);

// One layout of an emulator's states, told by what its content begins with.
struct Variant
{
    // What the content begins with, once decompressed.
    QByteArrayView signature;
    // Where the WRAM lies in the whole content, which begins with the
    // signature; the sentence saying why, where it cannot be found.
    Located (*locate)(QByteArrayView content);
    // For a layout that compresses parts of its content itself: its file's
    // bytes made into the content that locate() reads, and back. Each gives
    // a sentence saying what is wrong, or an empty string.
    QString (*unpack)(const QByteArray &bytes, QByteArray *content) = nullptr;
    QString (*pack)(const QByteArray &content, QByteArray *bytes) = nullptr;
    // What unpack() undoes, as people name it ("zlib").
    const char *packing = nullptr;
    // The picture of the moment the state was made, where the content keeps
    // one (sharing the content's bytes where it can); no picture where it
    // keeps none or it is damaged. Asked only of content whose WRAM locate()
    // found.
    Picture (*picture)(const QByteArray &content) = nullptr;
};

// An emulator whose uncompressed states are changed where their counters
// stand, through the open file, rather than read whole and replaced: only
// the signature and the counters' bytes are ever read or written.
struct InPlace
{
    qint64 wram;     // where its WRAM lies, always
    qint64 leastFile; // the least file that reaches the last counter
};

// One entry of the list: an emulator and the layouts of its states.
struct Emulator
{
    // As messages, the Open dialog and the package's texts name it.
    const char *name;
    // The Open dialog's description of its files, translated in the context
    // "Formats", and their patterns, separated by spaces, which hold only
    // "*" and "?" (Windows' own dialog knows no other wildcards).
    const char *description;
    const char *patterns;
    // The file type the desktop knows its files by (data/*.mime.xml), and
    // the extensions the Windows installer offers the editor for, separated
    // by spaces, without their dots.
    const char *mimeType;
    const char *extensions;
    // Its layouts, in the order their signatures are tried.
    std::span<const Variant> variants;
    // How its uncompressed states are written, where they are changed in
    // place; null where a state is read whole and the file replaced.
    const InPlace *inPlace = nullptr;
    // Where the emulator keeps a state's picture in a PNG file beside it:
    // what follows the state's file name ("name.state3" has
    // "name.state3.png").
    const char *pictureBeside = nullptr;
    // For an emulator that keeps several states in one ZIP archive: the
    // name of the state that the archive's entry `path` holds, or nothing
    // when that entry is no state of this emulator's.
    std::optional<ArchivedName> (*nameInArchive)(QStringView path) = nullptr;
    // Where the emulator keeps its states on a machine of `home` (places.h):
    // the folders its settings name, else its defaults, whether they exist
    // or not.
    QStringList (*stateFolders)(const Home &home) = nullptr;
};

// Every emulator the editor knows, in the order the Open dialog lists them
// and their signatures are tried.
std::span<const Emulator *const> emulatorList();

// The Open dialog's kinds of file: each emulator's description, translated,
// and its patterns.
struct FileKind
{
    QString description;
    QStringList patterns;
};
QList<FileKind> fileKinds();

// How many bytes tell any signature, and any compression's magic: a file's
// first bytes, the longest signature's length.
inline constexpr qsizetype SignatureRoom = 21;

// The variant whose signature `content` begins with, and its emulator;
// nothing when none does.
struct Recognised
{
    const Emulator *emulator = nullptr;
    const Variant *variant = nullptr;
    explicit operator bool() const { return variant != nullptr; }
};
Recognised recognise(QByteArrayView content);

// The least uncompressed file that is a state of any emulator's: the least
// of those changed in place, since every other holds the whole WRAM.
qint64 smallestState();

// A state's bytes as the formats read them: decompressed, then unpacked by
// the variant whose signature they carry where that packs its own.
Unpacked unpack(const QByteArray &file);

// Packs content into a state's bytes as unpack() found them: by its
// variant, where that packs its own, then compressed as before. Returns an
// error sentence, or an empty string on success.
QString pack(const QByteArray &content, const Compressed &compressed, QByteArray *file);

// Where the WRAM lies in unpacked content, by the variant its signature
// names; a sentence when it is no state of a known emulator's, or one the
// editor cannot explain.
Located locateWram(QByteArrayView content);

// The emulators of the list, in its order.
QStringList emulators();

// Where the emulators of the list keep their states on a machine of `home`
// (places.h): the folders that exist, in the list's order, each once.
QList<StateFolder> stateFolders(const Home &home);

// How the emulators of the list name the states in a container's entries
// (Emulator::nameInArchive), as the container stage asks (statesinfile.h).
const EntryNames &archivedStates();
// What the emulator calls the state at `key` of a container, for messages;
// the key itself where no emulator of the list knows it.
QString archivedStateName(const QString &key);

// RetroArch's cores whose save states the editor knows, as RetroArch names
// them ("snes9x2010").
QStringList retroArchStateCores();

// "It is not a save state of ZSNES, … or bsnes.": the emulators of the list.
QString notASaveState();

} // namespace Core
