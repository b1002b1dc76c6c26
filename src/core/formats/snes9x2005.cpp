#include "core/formats/snes9x2005.h"

#include "core/formats/bytes.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace Core::Snes9x2005 {

namespace {

// A build of the core, by the size of its state: the two builds lay out
// everything alike up to the sound chip, which comes after the WRAM.
struct Build
{
    const char *core; // as RetroArch names the core
    qsizetype stateSize;
};

constexpr std::array<Build, 2> Builds{{
    {"snes9x2005", 562192},
    {"snes9x2005 plus", 564544},
}};

// The layout on x86-64. The CPU's state: its flags (u32) at 0, five flags of
// one byte at 4, 5, 7, 8 and the next event's kind at 9, four host pointers
// from 16, then C longs from 56: cycles, next event, the scanline, the
// memory's speed, twice that, and the fast ROM's speed.
constexpr qsizetype CpuFlags = 0;
constexpr qsizetype CpuBooleans[]{4, 5, 7, 8, 108, 116, 117};
constexpr qsizetype WhichEvent = 9;
constexpr qsizetype Scanline = 72;
constexpr qsizetype MemSpeed = 80;
constexpr qsizetype MemSpeedTwice = 88;
constexpr qsizetype FastRomSpeed = 96;
// The registers' struct follows at 128 (two host pointers, then the
// registers at 144): the program and data banks, the status word, and the
// flags the core keeps apart from it (carry, "zero", "negative", overflow),
// which it folds into the status byte before it writes a state; then the
// banks again, shifted.
constexpr qsizetype ProgramBank = 144;
constexpr qsizetype DataBank = 145;
constexpr qsizetype Status = 146;
constexpr qsizetype Carry = 160;
constexpr qsizetype Zero = 161;
constexpr qsizetype Negative = 162;
constexpr qsizetype Overflow = 163;
constexpr qsizetype Executing = 164;
constexpr qsizetype ShiftedProgramBank = 168;
constexpr qsizetype ShiftedDataBank = 172;
// The structs end at 3148; the VRAM (64 KiB) comes next, then the WRAM.
constexpr qint64 WramAt = 3148 + 0x10000;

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

qint64 readLong(QByteArrayView state, qsizetype at)
{
    return qint64(Bytes::readLe64(state, at));
}

quint8 byteAt(QByteArrayView state, qsizetype at)
{
    return static_cast<quint8>(state[at]);
}

// Whether the CPU's state and its registers hold what the core itself
// would have written there.
bool laidOutAsKnown(QByteArrayView state)
{
    if (Bytes::readLe32(state, CpuFlags) > 0xfff)
        return false;
    if (std::any_of(std::begin(CpuBooleans), std::end(CpuBooleans), [&](qsizetype at) { return byteAt(state, at) > 1; }))
        return false;
    if (byteAt(state, WhichEvent) > 4)
        return false;
    const qint64 scanline = readLong(state, Scanline);
    if (scanline < 0 || scanline > LastScanline)
        return false;
    const qint64 speed = readLong(state, MemSpeed);
    const qint64 fastSpeed = readLong(state, FastRomSpeed);
    if (std::find(std::begin(AccessCycles), std::end(AccessCycles), speed) == std::end(AccessCycles)
        || readLong(state, MemSpeedTwice) != 2 * speed || (fastSpeed != 6 && fastSpeed != 8))
        return false;

    const quint32 status = quint32(byteAt(state, Status)) | quint32(byteAt(state, Status + 1)) << 8;
    const quint8 carry = byteAt(state, Carry);
    const quint8 overflow = byteAt(state, Overflow);
    if (status > 0x1ff || carry > 1 || overflow > 1 || byteAt(state, Executing) > 1)
        return false;
    if ((status & 0x01) != carry || bool(status & 0x02) != (byteAt(state, Zero) == 0)
        || (status & 0x80) != (byteAt(state, Negative) & 0x80) || bool(status & 0x40) != bool(overflow))
        return false;
    return Bytes::readLe32(state, ShiftedProgramBank) == quint32(byteAt(state, ProgramBank)) << 16
        && Bytes::readLe32(state, ShiftedDataBank) == quint32(byteAt(state, DataBank)) << 16;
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
    if (!laidOutAsKnown(state))
        return refused(name, QCoreApplication::translate("Formats",
                                                         "The %1 save state is not laid out as the editor knows "
                                                         "it. The editor knows this core's states as it writes "
                                                         "them on x86-64 processors, and finds other values where "
                                                         "they keep the processor's registers.")
                                 .arg(name));
    return found(name, base + WramAt);
}

} // namespace Core::Snes9x2005
