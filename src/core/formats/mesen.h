// The save states of Mesen 2 (.mss): a header of its own, then the
// emulator's values, a list of named entries, compressed with zlib.
//
// The header: "MSS"; the emulator's version, the file format's version and
// the console (u32 each); the picture: its size, width, height and scale
// (u32 each), then the size of its zlib data (u32) and the data; the game's
// file name: its length (u32) and its bytes. Then a flag (one byte, 1 =
// compressed), the values' size decompressed and compressed (u32 each), and
// the compressed values.
//
// Its entry unpacks such a file into its content: the header as it is, up
// to the game's name, followed by the values decompressed (so a change to
// the values changes nothing else in the content); and packs it again by
// writing the flag and both sizes anew before the values compressed again.
// The WRAM is the data of the entry memoryManager.workRam.
#pragma once

#include <QByteArrayView>

namespace Core::Mesen {

inline constexpr QByteArrayView Signature = "MSS";
inline constexpr quint32 FormatVersion = 4;
inline constexpr quint32 SnesConsole = 0;
// The flag and the two sizes between the header and the values, in a file.
inline constexpr qsizetype ValuesHeaderSize = 1 + 4 + 4;

} // namespace Core::Mesen
