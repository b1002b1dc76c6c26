// The save states of bsnes-mercury, as RetroArch's bsnes-mercury cores
// write them inside its block MEM (or, from older RetroArch versions, alone):
// "BST1", the serializer's version (u32), the ROM's SHA-256 in hex, a
// 512-byte description and the profile's name (16 bytes), then the machine.
#pragma once

#include "core/formats/formats.h"

#include <QByteArrayView>

namespace Core::BsnesMercury {

// Where the WRAM lies in content whose bytes from `base` on are the
// serializer, `state`, written by the core inside `frontend` ("RetroArch").
Located locate(QByteArrayView state, qint64 base, const QString &frontend);

} // namespace Core::BsnesMercury
