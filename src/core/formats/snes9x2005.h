// The states of RetroArch's snes9x2005 core and its "plus" build (the same
// emulator with another sound chip). They carry no signature: the core
// copies its C structs as they lie in memory (the CPU's state, its
// registers, the picture processor's, DMA's), then the VRAM, the WRAM, the
// SRAM, the fill RAM and the sound chip's state, each at a fixed size. The
// structs hold host pointers and C longs, so where everything lies depends
// on the processor the core was built for. The editor knows two layouts:
// that of 64-bit processors (x86-64 and 64-bit ARM lay the structs out
// alike) and that of 32-bit ARM, where longs and pointers take four bytes.
// It checks the registers that must agree with each other before it trusts
// either.
//
// The builds and layouts are told apart by their states' sizes alone. On
// one kind of processor the two builds lay out everything alike up to the
// end of the WRAM, and the editor reads and writes nothing after it: a
// state of one build cut or padded to the other's size is named by the
// other, and edited at the same place as its own build would be, the rest
// of it kept as it is.
#pragma once

#include "core/formats/formats.h"

#include <QByteArrayView>

namespace Core::Snes9x2005 {

// Whether a core's state is the size of one of these cores' states.
bool isSnes9x2005(QByteArrayView state);

// Where the WRAM lies in content whose bytes from `base` on are the state,
// `state`, written by the core inside `frontend` ("RetroArch").
Located locate(QByteArrayView state, qint64 base, const QString &frontend);

} // namespace Core::Snes9x2005
