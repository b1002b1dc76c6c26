#include "core/formats/bsnesmercury.h"

#include "core/formats/bsnesserializer.h"
#include "core/formats/bytes.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace Core::BsnesMercury {

namespace {

// Signature, serializer version, the ROM's SHA-256 in hex, a description
// and the profile's name.
constexpr qsizetype HeaderSize = 4 + 4 + 64 + 512 + 16;
constexpr quint32 SerializerVersion = 27;
// Into the state on a cartridge without SRAM; the cartridge's SRAM comes first.
constexpr qint64 Wram = 10915;
using BsnesSerializer::GameSram;

struct Profile
{
    QByteArrayView profile;
    const char *name; // the core, as RetroArch shows it
    // The whole state's size on a cartridge with the game's 2 KiB of SRAM:
    // what confirms that the WRAM lies where it should.
    qsizetype stateSize;
};

// Measured on states that RetroArch 1.14 wrote with each of Debian's
// bsnes-mercury cores (tests/emulators/ makes them again).
constexpr std::array<Profile, 3> Profiles{{
    {"Accuracy", "bsnes-mercury accuracy", 291732},
    {"Balanced", "bsnes-mercury balanced", 377896},
    {"Performance", "bsnes-mercury performance", 322989},
}};

} // namespace

Located locate(QByteArrayView state, qint64 base, const QString &frontend)
{
    const QString name = QStringLiteral("%1 (bsnes-mercury)").arg(frontend);
    if (state.size() < HeaderSize)
        return refused(name, cutOff(name));
    const quint32 version = Bytes::readLe32(state, 4);
    if (version != SerializerVersion)
        return refused(name, QCoreApplication::translate("Formats",
            "The bsnes-mercury save state comes from a version of the core the editor does not know. "
            "It was saved in the format's version %1; the editor knows version %2 only.")
                                 .arg(version)
                                 .arg(SerializerVersion));
    const QByteArrayView hash = state.sliced(8, 64);
    if (!std::all_of(hash.begin(), hash.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
        return refused(name, damagedHeader(name));
    QByteArrayView profile = state.sliced(4 + 4 + 64 + 512, 16);
    if (const qsizetype end = profile.indexOf('\0'); end >= 0)
        profile = profile.first(end);
    const auto known = std::find_if(Profiles.begin(), Profiles.end(),
                                    [&](const Profile &p) { return p.profile == profile; });
    if (known == Profiles.end())
        return refused(name, QCoreApplication::translate(
                                 "Formats",
                                 "The bsnes-mercury save state is of the profile %1, whose layout the editor does not "
                                 "know; it knows Accuracy, Balanced and Performance.")
                                 .arg(Bytes::shown(profile)));
    const QString knownName = QStringLiteral("%1 (%2)").arg(frontend, QLatin1String(known->name));
    if (state.size() != known->stateSize)
        return refused(knownName, QCoreApplication::translate("Formats", "The %1 save state's size does not fit a "
                                                                         "cartridge with the game's %2 KiB of SRAM.")
                                      .arg(knownName)
                                      .arg(GameSram / 1024));
    return found(knownName, base + Wram + GameSram);
}

} // namespace Core::BsnesMercury
