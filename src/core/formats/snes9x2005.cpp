#include "core/formats/snes9x2005.h"

#include "core/formats/bytes.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace Core::Snes9x2005 {

namespace {

// Where a build of the core keeps what the editor checks, and the WRAM. The
// CPU's state comes first: its flags (u32) at 0, five flags of one byte at
// 4, 5, 7, 8 and the next event's kind at 9, four host pointers, then C
// longs: cycles, next event, the scanline, the memory's speed, twice that,
// and the fast ROM's speed; after them three more one-byte flags. The
// registers' struct follows (two host pointers, then the registers): the
// program and data banks, the status word, and the flags the core keeps
// apart from it (carry, "zero", "negative", overflow), which it folds into
// the status byte before it writes a state; then the banks again, shifted.
// After the structs come the VRAM (64 KiB), then the WRAM.
struct Layout
{
    qsizetype longSize; // a C long's bytes
    qsizetype booleans[7];
    qsizetype scanline, memSpeed, memSpeedTwice, fastRomSpeed;
    qsizetype programBank, dataBank, status;
    qsizetype carry, zero, negative, overflow, executing;
    qsizetype shiftedProgramBank, shiftedDataBank;
    qint64 wramAt;
};

// 64-bit processors (x86-64, 64-bit ARM): longs and pointers of eight bytes.
constexpr Layout SixtyFourBit{
    .longSize = 8,
    .booleans = {4, 5, 7, 8, 108, 116, 117},
    .scanline = 72, .memSpeed = 80, .memSpeedTwice = 88, .fastRomSpeed = 96,
    .programBank = 144, .dataBank = 145, .status = 146,
    .carry = 160, .zero = 161, .negative = 162, .overflow = 163, .executing = 164,
    .shiftedProgramBank = 168, .shiftedDataBank = 172,
    .wramAt = 3148 + 0x10000,
};

// 32-bit ARM: longs and pointers of four bytes, the structs 60 bytes shorter.
constexpr Layout ThirtyTwoBitArm{
    .longSize = 4,
    .booleans = {4, 5, 7, 8, 60, 68, 69},
    .scanline = 40, .memSpeed = 44, .memSpeedTwice = 48, .fastRomSpeed = 52,
    .programBank = 88, .dataBank = 89, .status = 90,
    .carry = 104, .zero = 105, .negative = 106, .overflow = 107, .executing = 108,
    .shiftedProgramBank = 112, .shiftedDataBank = 116,
    .wramAt = 3088 + 0x10000,
};

// A build of the core, by the size of its state: the two builds lay out
// everything alike up to the sound chip, which comes after the WRAM.
struct Build
{
    const char *core; // as RetroArch names the core
    qsizetype stateSize;
    const Layout *layout;
};

constexpr std::array<Build, 4> Builds{{
    {"snes9x2005", 562192, &SixtyFourBit},
    {"snes9x2005 plus", 564544, &SixtyFourBit},
    {"snes9x2005", 529132, &ThirtyTwoBitArm},
    {"snes9x2005 plus", 531668, &ThirtyTwoBitArm},
}};

// The CPU's flags (u32) and the next event's kind are first in every layout.
constexpr qsizetype CpuFlags = 0;
constexpr qsizetype WhichEvent = 9;

// The core's cycles a memory access takes: one, a slow one, two.
constexpr qint64 AccessCycles[]{6, 8, 12};
// The last scanline of a PAL frame.
constexpr qint64 LastScanline = 312;

const Build *buildOf(QByteArrayView state)
{
    const auto build = std::find_if(Builds.begin(), Builds.end(),
                                    [&](const Build &b) { return b.stateSize == state.size(); });
    return build == Builds.end() ? nullptr : &*build;
}

quint8 byteAt(QByteArrayView state, qsizetype at)
{
    return static_cast<quint8>(state[at]);
}

// Whether the CPU's state and its registers hold what the core itself
// would have written there.
bool laidOutAsKnown(QByteArrayView state, const Layout &layout)
{
    const auto readLong = [&](qsizetype at) {
        return layout.longSize == 8 ? qint64(Bytes::readLe64(state, at)) : qint64(qint32(Bytes::readLe32(state, at)));
    };
    if (Bytes::readLe32(state, CpuFlags) > 0xfff)
        return false;
    if (std::any_of(std::begin(layout.booleans), std::end(layout.booleans),
                    [&](qsizetype at) { return byteAt(state, at) > 1; }))
        return false;
    if (byteAt(state, WhichEvent) > 4)
        return false;
    const qint64 scanline = readLong(layout.scanline);
    if (scanline < 0 || scanline > LastScanline)
        return false;
    const qint64 speed = readLong(layout.memSpeed);
    const qint64 fastSpeed = readLong(layout.fastRomSpeed);
    if (std::find(std::begin(AccessCycles), std::end(AccessCycles), speed) == std::end(AccessCycles)
        || readLong(layout.memSpeedTwice) != 2 * speed || (fastSpeed != 6 && fastSpeed != 8))
        return false;

    const quint32 status = quint32(byteAt(state, layout.status)) | quint32(byteAt(state, layout.status + 1)) << 8;
    const quint8 carry = byteAt(state, layout.carry);
    const quint8 overflow = byteAt(state, layout.overflow);
    if (status > 0x1ff || carry > 1 || overflow > 1 || byteAt(state, layout.executing) > 1)
        return false;
    if ((status & 0x01) != carry || bool(status & 0x02) != (byteAt(state, layout.zero) == 0)
        || (status & 0x80) != (byteAt(state, layout.negative) & 0x80) || bool(status & 0x40) != bool(overflow))
        return false;
    return Bytes::readLe32(state, layout.shiftedProgramBank) == quint32(byteAt(state, layout.programBank)) << 16
        && Bytes::readLe32(state, layout.shiftedDataBank) == quint32(byteAt(state, layout.dataBank)) << 16;
}

} // namespace

bool isSnes9x2005(QByteArrayView state)
{
    return buildOf(state) != nullptr;
}

Located locate(QByteArrayView state, qint64 base, const QString &frontend)
{
    const Build *build = buildOf(state);
    if (!build)
        return refused(frontend, unexplained(frontend));
    const QString name = QStringLiteral("%1 (%2)").arg(frontend, QLatin1String(build->core));
    if (!laidOutAsKnown(state, *build->layout))
        return refused(name, QCoreApplication::translate("Formats",
                                                         "The %1 save state is not laid out as the editor knows "
                                                         "it. The editor knows this core's states as it writes "
                                                         "them on 64-bit processors (x86-64 and ARM) and on "
                                                         "32-bit ARM, and finds other values where they keep the "
                                                         "processor's registers.")
                                 .arg(name));
    return found(name, base + build->layout->wramAt);
}

} // namespace Core::Snes9x2005
