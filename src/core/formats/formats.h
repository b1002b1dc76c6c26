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

Located locateWram(QByteArrayView content);

} // namespace Core
