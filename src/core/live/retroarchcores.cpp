/*
 * Holds a fixed table of RetroArch's cores for the console, returned as a span in table order. It
 * also builds from that table the names a status may give in place of the console.
 */
#include "core/live/retroarchcores.h"

namespace Core::RetroArchCommands {

namespace {

// A null access marks a core through which the game's WRAM cannot be reached.
constexpr RetroArchCore Cores[]{
    {"Snes9x", Access::SystemRam, "Snes9x"},
    {"snes9x2010", Access::MemoryMap, "Snes9x 2010"},
    {"snes9x2002", Access::SystemRam, "Snes9x 2002"},
    {"bsnes", std::nullopt, "bsnes"},
    {"bsnes-hd beta", std::nullopt, "bsnes-hd beta"},
    {"bsnes-mercury", Access::MemoryMap, "bsnes-mercury"},
    {"Mesen-S", Access::SystemRam, "Mesen-S"},
    {"snes9x2005", Access::SystemRam, "Snes9x 2005"},
    {"snes9x2005 plus", Access::SystemRam, "Snes9x 2005 Plus"},
};

} // namespace

std::span<const RetroArchCore> retroArchCores()
{
    return Cores;
}

QStringList acceptedConsoles()
{
    // The console's own name comes first, then each core's library name in table order.
    QStringList names{QLatin1String(ThisConsole)};
    for (const RetroArchCore &core : Cores)
        names << QLatin1String(core.library);
    return names;
}

} // namespace Core::RetroArchCommands
