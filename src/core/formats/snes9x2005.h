// The states of RetroArch's snes9x2005 core and its "plus" build (the same
// emulator with another sound chip). They carry no signature: the core
// copies its C structs as they lie in memory (the CPU's state, its
// registers, the picture processor's, DMA's), then the VRAM, the WRAM, the
// SRAM, the fill RAM and the sound chip's state, each at a fixed size. The
// structs hold host pointers and C longs, so where everything lies depends
// on the processor the core was built for. The editor knows the layout of
// x86-64 (and so of every processor with its type sizes) and checks the
// registers that must agree with each other before it trusts it.
//
// The two builds are told apart by their states' sizes alone. They lay out
// everything alike up to the end of the WRAM, and the editor reads and
// writes nothing after it: a state of one build cut or padded to the
// other's size is named by the other, and edited at the same place as its
// own build would be, the rest of it kept as it is.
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
