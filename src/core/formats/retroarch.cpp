// The save states of RetroArch: "RASTATE", a version byte (1), then blocks
// to "END ": a four-character name, the data's length (u32), and the data
// padded to eight bytes. The block MEM holds the core's own state, which
// older versions of RetroArch wrote alone. Its cores are the table below.
#include "core/formats/bsnes115.h"
#include "core/formats/bsnesmercury.h"
#include "core/formats/bsnesserializer.h"
#include "core/formats/bytes.h"
#include "core/formats/formats.h"
#include "core/formats/mesens.h"
#include "core/formats/places.h"
#include "core/formats/snes9x.h"
#include "core/formats/snes9x2005.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <array>

namespace Core {

namespace {

constexpr QByteArrayView Signature = "RASTATE";
constexpr char Name[] = "RetroArch";

QString name()
{
    return QLatin1String(Name);
}

// The name of a state of `core`, as RetroArch shows the core: "RetroArch (Snes9x)".
QString withCore(const char *core)
{
    return QStringLiteral("%1 (%2)").arg(name(), QLatin1String(core));
}

// A kind of core state the editor knows, by what the state begins with, and
// the cores that write it.
struct CoreState
{
    // The cores, as RetroArch names them: one or two.
    std::array<const char *, 2> cores;
    bool (*is)(QByteArrayView state);
    // Where the WRAM lies in content whose bytes from `base` on are the state.
    Located (*locate)(QByteArrayView state, qint64 base);
};

// Snes9x and snes9x2010 write alike. bsnes 115.1's serializer and
// bsnes-mercury's begin alike; 115.1's is told by its version text, so it is
// asked first. bsnes-hd beta writes 115.1's serializer at its own version.
// snes9x2005's states begin with no signature and are told by their size,
// so they come last.
constexpr std::array<CoreState, 6> Cores{{
    {{"Snes9x", "snes9x2010"}, [](QByteArrayView state) { return state.startsWith(Snes9x::Signature); },
     [](QByteArrayView state, qint64 base) { return Snes9x::locate(state, base, withCore("Snes9x")); }},
    {{"snes9x2002", nullptr}, [](QByteArrayView state) { return state.startsWith(Snes9x::Signature2002); },
     [](QByteArrayView state, qint64 base) { return Snes9x::locate(state, base, withCore("snes9x2002")); }},
    {{"bsnes", "bsnes-hd beta"}, Bsnes115::isBsnes115,
     [](QByteArrayView state, qint64 base) {
         constexpr Bsnes115::Version Proven[]{Bsnes115::Bsnes1151, Bsnes115::BsnesHd1142};
         return Bsnes115::locate(state, base, name(), Proven);
     }},
    {{"bsnes-mercury", nullptr}, [](QByteArrayView state) { return state.startsWith(BsnesSerializer::Signature); },
     [](QByteArrayView state, qint64 base) { return BsnesMercury::locate(state, base, name()); }},
    {{"Mesen-S", nullptr}, MesenS::isMesenS, [](QByteArrayView state, qint64 base) { return MesenS::locate(state, base, name()); }},
    {{"snes9x2005", "snes9x2005 plus"}, Snes9x2005::isSnes9x2005,
     [](QByteArrayView state, qint64 base) { return Snes9x2005::locate(state, base, name()); }},
}};

Located locateCoreState(QByteArrayView state, qint64 base)
{
    const auto core = std::find_if(Cores.begin(), Cores.end(), [&](const CoreState &c) { return c.is(state); });
    if (core == Cores.end()) {
        const QStringList names = retroArchStateCores();
        //: %1 is RetroArch; %2 names the cores, separated by commas.
        return refused(name(), QCoreApplication::translate("Formats",
                                                           "The %1 save state comes from a core the editor does not "
                                                           "know; it knows the cores %2.")
                                   .arg(name(), names.join(QStringLiteral(", "))));
    }
    return core->locate(state, base);
}

Located locate(QByteArrayView content)
{
    if (content.size() < 8)
        return refused(name(), cutOff(name()));
    if (content[7] != '\x01')
        return refused(name(), QCoreApplication::translate("Formats", "The %1 save state is of version %2, "
                                                                      "which the editor does not know.")
                                   .arg(name())
                                   .arg(int(static_cast<unsigned char>(content[7]))));
    qsizetype memCount = 0;
    QByteArrayView mem;
    qint64 memAt = -1;
    bool ended = false;
    qsizetype at = 8;
    while (at < content.size()) {
        if (content.size() - at < 8)
            return refused(name(), cutOff(name()));
        const QByteArrayView id = content.sliced(at, 4);
        if (!Bytes::isPrintable(id))
            return refused(name(), unexplained(name()));
        // Each block's data is padded to a multiple of eight bytes.
        const qint64 length = Bytes::readLe32(content, at + 4);
        const qint64 padded = (length + 7) / 8 * 8;
        at += 8;
        if (content.size() - at < padded)
            return refused(name(), pastEnd(name(), id));
        if (id == "MEM ") {
            ++memCount;
            mem = content.sliced(at, length);
            memAt = at;
        }
        at += padded;
        if (id == "END ") {
            ended = true;
            break;
        }
    }
    if (!ended)
        return refused(name(), cutOff(name()));
    if (at != content.size())
        return refused(name(), unexplained(name()));
    if (memCount != 1)
        return refused(name(), memCount == 0
                                   ? QCoreApplication::translate("Formats",
                                                                 "The %1 save state holds no state of its core. "
                                                                 "Save the state again in RetroArch.")
                                         .arg(name())
                                   : QCoreApplication::translate("Formats",
                                                                 "The %1 save state holds its core's state more "
                                                                 "than once. Save the state again in RetroArch.")
                                         .arg(name()));
    return locateCoreState(mem, memAt);
}

// EmuDeck (on the Steam Deck and other Linux machines) installs RetroArch's
// Flatpak and links its states folder with retroarch/states in EmuDeck's
// saves folder: "savesPath" in EmuDeck's settings, a shell file of
// name=value lines (~/.config/EmuDeck/settings.sh, formerly
// ~/emudeck/settings.sh), else "saves" in its "emulationPath". Players know
// that folder by this name.
QStringList emuDeckFolders(const Home &home)
{
    for (const QString &settings :
         {home.home + QStringLiteral("/.config/EmuDeck/settings.sh"), home.home + QStringLiteral("/emudeck/settings.sh")}) {
        const QString text = Places::readSettings(settings);
        if (text.isEmpty())
            continue;
        QString saves = Places::settingsValue(text, QStringLiteral("savesPath"));
        if (saves.isEmpty()) {
            const QString emulation = Places::settingsValue(text, QStringLiteral("emulationPath"));
            if (emulation.isEmpty())
                continue;
            saves = emulation + QStringLiteral("/saves");
        }
        // The shell's own ways of naming the home folder.
        for (const QString &homeVariable : {QStringLiteral("${HOME}"), QStringLiteral("$HOME")}) {
            if (saves == homeVariable || saves.startsWith(homeVariable + u'/'))
                saves.replace(0, homeVariable.size(), QStringLiteral("~"));
        }
        if (QDir::isRelativePath(saves) && !saves.startsWith(u'~'))
            continue;
        return {Places::resolved(saves, home, home.home) + QStringLiteral("/retroarch/states")};
    }
    return {};
}

// Its settings file names the folder (savestate_directory), where "~" is
// the home folder and ":" the program's own; otherwise, or where it says
// "default", the folder "states" beside the settings file. On Linux that
// is ~/.config/retroarch, or Flatpak's folder of it, or RetroDECK's (whose
// Flatpak carries a RetroArch of its own, its settings in its Flatpak's
// config folder); on Windows %APPDATA%\RetroArch, or the program's folder
// (C:\RetroArch-Win64 as its installer has it, or Steam's). EmuDeck's name
// for Flatpak's folder comes first.
QStringList stateFolders(const Home &home)
{
    QStringList configs; // folders holding retroarch.cfg, and where ":" points
    QStringList folders;
    if (home.windows) {
        configs << home.appData + QStringLiteral("/RetroArch") << home.systemDrive + QStringLiteral("/RetroArch-Win64")
                << home.systemDrive + QStringLiteral("/RetroArch")
                << home.programFilesX86 + QStringLiteral("/Steam/steamapps/common/RetroArch");
    } else {
        folders << emuDeckFolders(home);
        configs << home.configHome + QStringLiteral("/retroarch")
                << home.home + QStringLiteral("/.var/app/org.libretro.RetroArch/config/retroarch")
                << home.home + QStringLiteral("/.var/app/net.retrodeck.retrodeck/config/retroarch");
    }
    for (const QString &config : configs) {
        const QString set = Places::settingsValue(Places::readSettings(config + QStringLiteral("/retroarch.cfg")),
                                                  QStringLiteral("savestate_directory"));
        if (set.isEmpty() || set == u"default")
            folders << config + QStringLiteral("/states");
        else if (set.startsWith(u':'))
            folders << Places::resolved(set.sliced(1).prepend(u'.'), home, config);
        else
            folders << Places::resolved(set, home, config);
    }
    return folders;
}


// Older RetroArch versions write the core's state alone. A Snes9x core's
// is a Snes9x snapshot, which the Snes9x entry takes; the bsnes cores' all
// begin with bsnes's serializer.
constexpr Variant Variants[]{
    {.signature = Signature, .locate = locate},
    {.signature = BsnesSerializer::Signature,
     .locate = [](QByteArrayView content) { return locateCoreState(content, 0); }},
};

} // namespace

QStringList retroArchStateCores()
{
    QStringList names;
    for (const CoreState &kind : Cores) {
        for (const char *core : kind.cores) {
            if (core)
                names << QLatin1String(core);
        }
    }
    return names;
}

namespace Emulators {

extern const Emulator RetroArch;
const Emulator RetroArch{
    .name = Name,
    .description = QT_TRANSLATE_NOOP("Formats", "RetroArch Save States"),
    .patterns = "*.state *.state? *.state.auto",
    .mimeType = "application/x-retroarch-savestate",
    // Windows goes by the last extension: name.state.auto is an .auto file.
    .extensions = "state state1 state2 state3 state4 state5 state6 state7 state8 state9 auto",
    .variants = Variants,
    // Its thumbnail, where thumbnails are on.
    .pictureBeside = ".png",
    .stateFolders = stateFolders,
};

} // namespace Emulators

} // namespace Core
