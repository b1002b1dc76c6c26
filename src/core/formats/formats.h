#pragma once

#include <QByteArrayView>
#include <QString>

// The save-state formats the editor knows, each recognised by its content
// (never by the file's name), after the container layer (container.h) has
// decompressed it. Each says where the console's work RAM lies (wram.h).
namespace Core {

enum class Format {
    Unknown,
    Zsnes,
    Snes9x, // Snes9x's own snapshot, also what older RetroArch writes for its Snes9x core
    RetroArchSnes9x,
    RetroArchBsnesAccuracy,
    RetroArchBsnesBalanced,
    RetroArchBsnesPerformance,
    RetroArchBsnes115, // RetroArch's bsnes core: bsnes 115.1's own serializer
    MednafenSnes,
    MednafenSnesFaust,
    MesenSnes, // Mesen 2's .mss, of the SNES
};

struct Located
{
    Format format = Format::Unknown;
    // The format's name as a user knows it, e.g. "RetroArch (bsnes-mercury
    // Balanced)"; set once the emulator is known, even when refused.
    QString name;
    // Where WRAM address 0 lies in the content; -1 when refused. The
    // content holds at least Wram::NeededSize bytes from here (ZSNES) or
    // all Wram::Size bytes (every other format).
    qint64 wramOffset = -1;
    // A sentence saying what is wrong; empty on success.
    QString error;
    // The content carries the signature of a format the editor knows, even
    // when it is then refused as damaged or of a kind the editor does not know.
    bool recognised = false;

    bool ok() const { return error.isEmpty() && wramOffset >= 0; }
};

// How a state of a format is written back.
enum class Writing {
    // An uncompressed file is changed where its counter bytes stand, and
    // only those bytes are ever read or written: its WRAM lies at a fixed
    // place after the signature.
    InPlace,
    // The content, decompressed, is changed in the counters' bytes and the
    // file is replaced whole, packed as before.
    Whole,
};

// One entry of the list of formats: what a load and a store need of it.
struct SaveStateFormat
{
    const char *name;         // the emulator, as messages name it
    QByteArrayView signature; // what the content begins with
    Writing writing;
    // The least content a state of it holds. A state written in place is
    // refused, before anything else is read, when it is shorter.
    qint64 minimumSize;
    // Where the WRAM lies in a state written in place, which nothing but
    // its signature and its counters is read of; -1 for the others.
    qint64 fixedWram;
    // Where the WRAM lies in the whole content, which begins with the
    // signature; the sentence saying why, where it cannot be found.
    Located (*locate)(QByteArrayView content);
};

// How many bytes tell any format's signature, and any container's magic: a
// file's first bytes, the longest signature's length.
inline constexpr qsizetype SignatureRoom = 21;

// The format whose signature `content` begins with; nothing when none does.
const SaveStateFormat *formatOf(QByteArrayView content);

// The least content a state of any format holds.
qint64 smallestState();

// Where the WRAM lies in decompressed content, by the format its signature
// names; a sentence when it is no state of a known format, or one the
// editor cannot explain.
Located locateWram(QByteArrayView content);

} // namespace Core
