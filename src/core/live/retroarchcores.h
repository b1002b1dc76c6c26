// RetroArch's cores for the console, as a running game is reached through
// them: how the editor reaches a game's WRAM with each, and what RetroArch's
// status may name in place of the console. The cores whose save states the
// editor reads are the formats' (retroarch.cpp), by the same names; a test
// holds the two lists against each other.
#pragma once

#include "core/live/retroarchcommands.h"

#include <QStringList>

#include <optional>
#include <span>

namespace Core::RetroArchCommands {

struct RetroArchCore
{
    const char *name; // as RetroArch names the core
    // How the game's WRAM is reached: at the console's addresses (the core
    // declares a memory map), as the core's system RAM, or not at all (the
    // core shows RetroArch none of the game's memory).
    std::optional<Access> access;
    // The name the core gives itself, which RetroArch's status reports in
    // place of the console where it has no information file on the core.
    const char *library;
};

// The cores, in the order the formats list them.
std::span<const RetroArchCore> retroArchCores();

// What RetroArch's status may name for a game of the console: the console,
// or a core above by the name it gives itself.
QStringList acceptedConsoles();

} // namespace Core::RetroArchCommands
