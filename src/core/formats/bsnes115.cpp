#include "core/formats/bsnes115.h"

#include "core/formats/bsnesserializer.h"
#include "core/formats/bytes.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace Core::Bsnes115 {

namespace {

constexpr QByteArrayView Version = "115.1";
constexpr qsizetype VersionAt = 8;
constexpr qsizetype VersionSize = 16;
constexpr qsizetype DescriptionSize = 512;
constexpr qsizetype SynchronizedAt = VersionAt + VersionSize + DescriptionSize;
constexpr qsizetype FastPpuAt = SynchronizedAt + 1;
// The random number generator: its entropy setting (u32) and two u64.
constexpr qsizetype RandomAt = FastPpuAt + 1;
constexpr qsizetype CartridgeRamAt = RandomAt + 4 + 8 + 8;
// The CPU's registers, its thread's clock and its place in the frame,
// between the cartridge's RAM and the WRAM.
constexpr qint64 CpuBeforeWram = 86;
using BsnesSerializer::GameSram;
// The state's whole size but the cartridge's RAM, with the accurate PPU and
// with the fast one (bsnes's default), which keeps less of the PPU's state;
// the PPU comes after the WRAM. Measured on states that RetroArch 1.14 wrote
// with bsnes 115.1's core (tests/emulators/ makes them again).
constexpr std::array<qint64, 2> SizeWithoutRam{287612, 282231};

// The version text: digits and dots, at least one of each, then zeros.
QByteArrayView versionText(QByteArrayView state)
{
    QByteArrayView text = state.sliced(VersionAt, VersionSize);
    const qsizetype end = text.indexOf('\0');
    if (end < 0 || text.sliced(end).count('\0') != text.size() - end)
        return {};
    text = text.first(end);
    const bool digitsAndDots = !text.isEmpty() && text.front() >= '0' && text.front() <= '9' && text.contains('.')
        && std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
    return digitsAndDots ? text : QByteArrayView();
}

QString shownVersion(QByteArrayView text)
{
    return QString::fromLatin1(text.data(), text.size());
}

} // namespace

bool isBsnes115(QByteArrayView state)
{
    return state.startsWith(BsnesSerializer::Signature) && state.size() >= VersionAt + VersionSize && !versionText(state).isEmpty();
}

Located locate(QByteArrayView state, qint64 base, const QString &name)
{
    if (state.size() < CartridgeRamAt)
        return refused(name, cutOff(name));
    const QByteArrayView version = versionText(state);
    if (version != Version)
        return refused(name, QCoreApplication::translate(
                                 "Formats",
                                     "The bsnes save state comes from a version of bsnes the editor does not know. "
                                     "Its serializer version is %1; the editor knows %2 only.")
                                 .arg(shownVersion(version), shownVersion(Version)));
    if (Bytes::readLe32(state, 4) != quint64(state.size()))
        return refused(
            name,
            QCoreApplication::translate("Formats", "The %1 save state's header gives another size than the state has.")
                .arg(name));
    const auto synchronized = static_cast<unsigned char>(state[SynchronizedAt]);
    const auto fastPpu = static_cast<unsigned char>(state[FastPpuAt]);
    if (synchronized > 1 || fastPpu > 1 || Bytes::readLe32(state, RandomAt) > 2)
        return refused(name, damagedHeader(name));
    // No field gives the cartridge's RAM size; the state's size says it, and
    // it must be the game's.
    if (state.size() - SizeWithoutRam[fastPpu] != GameSram)
        return refused(
            name, QCoreApplication::translate(
                      "Formats", "The %1 save state's size does not fit a cartridge with the game's %2 KiB of SRAM.")
                      .arg(name)
                      .arg(GameSram / 1024));
    // Once known, bsnes is named with its version, as people know it:
    // "RetroArch (bsnes 115.1)", "bsnes 115.1".
    QString known = name;
    known.insert(name.endsWith(u')') ? name.size() - 1 : name.size(), u' ' + shownVersion(version));
    return found(known, base + CartridgeRamAt + GameSram + CpuBeforeWram);
}

} // namespace Core::Bsnes115
