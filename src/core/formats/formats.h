#pragma once

#include "core/formats/compression.h"
#include "core/formats/picture.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

#include <span>

// The save-state formats the editor knows: one entry an emulator, each in
// a file of its own beside this one, and the list of them in formats.cpp.
// A format is recognised by its content (never by the file's name), after
// the compression layer (compression.h) has decompressed it. Its entry says
// everything the editor knows of it: its signature, how it packs its own
// content, where the console's work RAM lies (wram.h), how a save writes it,
// and how the desktop and the Open dialog name its files.
namespace Core {

struct SaveStateFormat;
struct Home; // places.h

struct Located
{
    // The entry whose signature the content carries, even when it is then
    // refused; nothing when no entry's does.
    const SaveStateFormat *format = nullptr;
    // The format's name as a user knows it, e.g. "RetroArch (bsnes-mercury
    // Balanced)"; set once the emulator is known, even when refused.
    QString name;
    // Where WRAM address 0 lies in the content; -1 when refused. The
    // content holds at least Wram::NeededSize bytes from here (a format
    // written in place) or all Wram::Size bytes (every other format).
    qint64 wramOffset = -1;
    // A sentence saying what is wrong; empty on success.
    QString error;

    // The content carries the signature of a format the editor knows, even
    // when it is then refused as damaged or of a kind the editor does not know.
    bool recognised() const { return format != nullptr; }
    bool ok() const { return error.isEmpty() && wramOffset >= 0; }
};

// What an entry's locate() gives back: the WRAM found, or why not.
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

// What an emulator that keeps several states in one archive (archive.h)
// calls the state an entry of the archive holds.
struct ArchivedName
{
    QString name; // as the emulator shows it, e.g. "Slot 1"
    // The emulator writes this state by itself (a backup before a load,
    // say), so it is never the one the player is taken to have saved last.
    bool writtenByItself = false;
};

// How a state of a format is written back.
enum class Writing {
    // An uncompressed file is changed where its counter bytes stand, and
    // only those bytes are ever read or written: its WRAM lies at a fixed
    // place after the signature. A compressed one is written whole.
    InPlace,
    // The content, decompressed, is changed in the counters' bytes and the
    // file is replaced whole, packed as before.
    Whole,
};

// One entry of the list: an emulator's save states.
struct SaveStateFormat
{
    // The emulator, as messages, the Open dialog and the package's texts name it.
    const char *emulator;
    // What the content begins with, once decompressed.
    QByteArrayView signature;
    // The Open dialog's filter for its files, translated in the context
    // "Formats": a description, then the patterns in brackets, which hold
    // only "*" and "?" (Windows' own dialog knows no other wildcards).
    // Null for a second entry of the same emulator.
    const char *fileTypes;
    // The file type the desktop knows its files by (data/*.mime.xml), and
    // the extensions the Windows installer offers the editor for; null for
    // a second entry of the same emulator.
    const char *mimeType;
    const char *extensions; // separated by spaces, without their dots
    // Where the WRAM lies in the whole content, which begins with the
    // signature; the sentence saying why, where it cannot be found.
    Located (*locate)(QByteArrayView content);
    Writing writing = Writing::Whole;
    // For a format written in place: where its WRAM lies, which nothing but
    // the signature and the counters is read of, and the least file that
    // reaches the last counter. A shorter file is refused before anything
    // else is read.
    qint64 fixedWram = -1;
    qint64 minimumSize = 0;
    // For a format that compresses parts of its content itself: its file's
    // bytes made into the content that locate() reads, and back. Each gives
    // a sentence saying what is wrong, or an empty string.
    QString (*unpack)(const QByteArray &bytes, QByteArray *content) = nullptr;
    QString (*pack)(const QByteArray &content, QByteArray *bytes) = nullptr;
    // What unpack() undoes, as people name it ("zlib").
    const char *packing = nullptr;
    // The picture of the moment the state was made, where the content
    // keeps one (sharing the content's bytes where it can); no picture where
    // it keeps none or it is damaged. Asked only of content whose WRAM
    // locate() found.
    Picture (*picture)(const QByteArray &content) = nullptr;
    // Where the emulator keeps that picture in a PNG file beside the state
    // instead: what follows the state's file name ("name.state3" has
    // "name.state3.png").
    const char *pictureBeside = nullptr;
    // For an emulator that keeps several states in one ZIP archive: the
    // name of the state that the archive's entry `path` holds, or nothing
    // when that entry is no state of this emulator's.
    std::optional<ArchivedName> (*nameInArchive)(QStringView path) = nullptr;
    // Where the emulator keeps its states on a machine of `home` (places.h):
    // the folders its settings name, else its defaults, whether they exist
    // or not; null for a second entry of the same emulator.
    QStringList (*stateFolders)(const Home &home) = nullptr;
};

// Every format the editor knows, in the order their signatures are tried.
std::span<const SaveStateFormat *const> saveStateFormats();

// How many bytes tell any format's signature, and any container's magic: a
// file's first bytes, the longest signature's length.
inline constexpr qsizetype SignatureRoom = 21;

// The format whose signature `content` begins with; nothing when none does.
const SaveStateFormat *formatOf(QByteArrayView content);

// The least uncompressed file that is a state of any format: the least of
// the formats written in place, since every other holds the whole WRAM.
qint64 smallestState();

// A file's content as the formats read it: decompressed, then unpacked by
// the format whose signature it carries where that format packs its own.
struct Unpacked
{
    QByteArray content;
    Container container;
    QString error; // a sentence saying what is wrong; empty on success

    bool ok() const { return error.isEmpty(); }
};
Unpacked unpack(const QByteArray &file);

// How a file was compressed, as people name it: its container's
// compression ("gzip", "RZIP") and its format's own packing ("zlib"), or
// an empty string for a plain file.
QString compressionName(const Container &container, const SaveStateFormat *format);

// Packs content into a file as unpack() found it: by its format, where that
// packs its own, then compressed as the container says. Returns an error
// sentence, or an empty string on success.
QString pack(const QByteArray &content, const Container &container, QByteArray *file);

// Where the WRAM lies in unpacked content, by the format its signature
// names; a sentence when it is no state of a known format, or one the
// editor cannot explain.
Located locateWram(QByteArrayView content);

// The emulators of the list, each once, in the list's order.
QStringList emulators();

// "It is not a save state of ZSNES, …, or Mesen 2.": the emulators of the list.
QString notASaveState();

} // namespace Core
