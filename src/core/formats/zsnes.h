// The save states of ZSNES: the emulator's own bytes, with no container
// around them, and the console's work RAM at a fixed place.
//
// Every such file begins with the signature; a version (" V0.6", " V143")
// and the emulator's data follow. Both versions keep the work RAM at
// WramStart. A store changes these files in place, five single bytes, so
// nothing but the signature and the counters is ever read.
#pragma once

#include "core/formats/wram.h"

#include <QtGlobal>

#include <string_view>

namespace Core::Zsnes {

inline constexpr std::string_view Signature = "ZSNES Save State File";
inline constexpr qint64 WramStart = 3091;

// A file must reach the last counter's byte to be a save state this program edits.
inline constexpr qint64 MinimumFileSize = WramStart + Wram::NeededSize;

} // namespace Core::Zsnes
