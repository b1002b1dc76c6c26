#include "core/formats/bsnes115.h"

#include "core/formats/bsnesserializer.h"
#include "core/formats/bytes.h"
#include "core/formats/outsidetext.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

#include <QStringList>

namespace Core::Bsnes115 {

namespace {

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
    return shownText(QString::fromLatin1(text.data(), text.size()));
}

} // namespace

QString knownVersions(std::span<const Version> versions)
{
    QStringList texts;
    for (const Version &version : versions)
        texts << shownVersion(version.text);
    const QString last = texts.takeLast();
    return texts.isEmpty() ? last
                           //: Two versions of bsnes the editor knows, e.g. "115.1 and 114.2".
                           : QCoreApplication::translate("Formats", "%1 and %2").arg(texts.join(u", "), last);
}

bool isBsnes115(QByteArrayView state)
{
    return state.startsWith(BsnesSerializer::Signature) && state.size() >= VersionAt + VersionSize && !versionText(state).isEmpty();
}

Located locate(QByteArrayView state, qint64 base, const QString &frontend, std::span<const Version> versions)
{
    const QString name = frontend.isEmpty() ? QStringLiteral("bsnes") : QStringLiteral("%1 (bsnes)").arg(frontend);
    if (state.size() < CartridgeRamAt)
        return refused(name, cutOff(name));
    const QByteArrayView text = versionText(state);
    const auto version = std::find_if(versions.begin(), versions.end(),
                                      [&](const Version &known) { return known.text == text; });
    if (version == versions.end())
        return refused(name, QCoreApplication::translate(
                                 "Formats",
                                     "The bsnes save state comes from a version of bsnes the editor does not know. "
                                     "It was saved in the format's version %1; the editor knows %2 only.")
                                 .arg(shownVersion(text), knownVersions(versions)));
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
    // it must be the game's, with a PPU whose layout was measured.
    const std::optional<qint64> sizeWithoutRam = version->sizeWithoutRam[fastPpu];
    if (!sizeWithoutRam || state.size() - *sizeWithoutRam != GameSram)
        return refused(
            name, QCoreApplication::translate(
                      "Formats", "The %1 save state's size does not fit a cartridge with the game's %2 KiB of SRAM.")
                      .arg(name)
                      .arg(GameSram / 1024));
    // Once known, the core is named with its version, as people know it:
    // "RetroArch (bsnes 115.1)", "bsnes 115.1".
    const QString known = QStringLiteral("%1 %2").arg(QLatin1String(version->core), shownVersion(text));
    return found(frontend.isEmpty() ? known : QStringLiteral("%1 (%2)").arg(frontend, known),
                 base + CartridgeRamAt + GameSram + CpuBeforeWram);
}

} // namespace Core::Bsnes115
