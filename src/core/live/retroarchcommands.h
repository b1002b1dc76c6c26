// The text of RetroArch's network commands that reach a running game's
// memory, and strict readings of its answers. RetroArch listens for them on
// UDP (port 55355 unless its settings say otherwise) when its network
// commands are on, and answers each in one datagram:
//
//   GET_STATUS                      GET_STATUS PLAYING super_nes,<content>,crc32=<hash>
//                                   (PAUSED, or CONTENTLESS alone)
//   READ_CORE_MEMORY 7e0dbe 2       READ_CORE_MEMORY 7e0dbe 02 07   (the console's addresses,
//                                   where the core declares a memory map)
//                                   READ_CORE_MEMORY 7e0dbe -1 no memory map defined
//   READ_CORE_RAM dbe 2             READ_CORE_RAM dbe 02 07   (offsets into the core's
//                                   system RAM, the WRAM), or READ_CORE_RAM dbe -1
//   WRITE_CORE_MEMORY 7e0dbe 03 04  WRITE_CORE_MEMORY 7e0dbe 2   (bytes written), or -1
//   WRITE_CORE_RAM dbe 03 04        no answer
//
// The protocol has no authentication, so an answer is read as hostile: it
// must name the command and the address asked for, and hold exactly the
// bytes asked for, or it is taken for no answer at all.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace Core::RetroArchCommands {

// RetroArch's own port for its network commands.
inline constexpr quint16 DefaultPort = 55355;
// The longest answer read: five bytes' worth, or a status with a long file
// name. A longer datagram is not RetroArch's answer to these commands.
inline constexpr qsizetype LongestAnswer = 4096;

// The console whose games the editor knows, as RetroArch names it in its
// status (the system of the core's info file).
inline constexpr char ThisConsole[] = "super_nes";

// How a running game's work RAM is reached: at the console's addresses
// (7E0000 on, through the core's memory map), or as the core's system RAM
// (offset 0 on).
enum class Access { MemoryMap, SystemRam };

// The WRAM's first byte at the console's addresses.
inline constexpr quint32 WramBase = 0x7E0000;

// The commands, each a line of one datagram. `wram` is a WRAM offset; the
// address sent is the console's or the offset itself, by `access`.
QByteArray status();
QByteArray read(Access access, quint32 wram, int count);
QByteArray write(Access access, quint32 wram, QByteArrayView bytes);
// Whether RetroArch answers a write made that way.
bool writeIsAnswered(Access access);

struct ReadAnswer
{
    enum class Kind {
        Bytes,    // the bytes asked for, in `bytes`
        NoMemory, // RetroArch says it cannot reach that memory ("-1 ...")
        Unfit,    // not an answer to the read asked for
    };
    Kind kind = Kind::Unfit;
    QByteArray bytes;
};
ReadAnswer readAnswer(QByteArrayView answer, Access access, quint32 wram, int count);

struct WriteAnswer
{
    enum class Kind {
        Written,  // all the bytes written
        NoMemory, // RetroArch says it cannot reach that memory
        Unfit,    // not an answer to the write made, or fewer bytes written
    };
    Kind kind = Kind::Unfit;
};
WriteAnswer writeAnswer(QByteArrayView answer, Access access, quint32 wram, int count);

struct Status
{
    enum class State {
        Playing,
        Paused,
        Contentless, // RetroArch runs no game
        Unfit,       // not an answer to GET_STATUS
    };
    State state = State::Unfit;
    QString system;  // as RetroArch names the console ("super_nes")
    QString content; // the game's file name, as RetroArch reports it
    QString crc;     // the CRC-32 of the game's file, in hex, where RetroArch reports it
};
Status statusAnswer(QByteArrayView answer);

// Whether two statuses name the same game: the same console, the same file
// name and the same CRC-32 (or none in both).
bool sameGame(const Status &a, const Status &b);

} // namespace Core::RetroArchCommands
