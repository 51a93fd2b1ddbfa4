#pragma once

#include "platform/graphics/window_settings.h"

#include <string>
#include <vector>

namespace app {

/// Everything `arena` was asked to do.
struct ArenaOptions {
    double exitAfter = -1.0; ///< wall seconds; negative: run until the window closes
    std::string screenshot;  ///< PNG of the last frame; empty: none
    std::string mode;        ///< "arena", "survival", "pvp" (the lobby); empty: the logo and menu
    int quality = -1;        ///< negative: the default level
    bool headless = false;
    bool verbose = false; ///< diagnostic lines on standard error too
    std::string profile;  ///< profile directory; empty: the default one
    engine::WindowSettings window;
    bool sizeGiven = false;       ///< --size was on the command line
    bool fullscreenGiven = false; ///< --fullscreen or --windowed was
    bool passTimes = false;       ///< with --exit-after: what each render pass costs
    /// The window steps the game by the headless frame time each frame, whatever the wall clock says, so a
    /// windowed run (a script, a recording) plays out exactly as the same run headless.
    bool fixedFrame = false;
    std::string script;     ///< UI script to play (docs/ui_script.md); empty: none
    std::string server;     ///< room service HOST:PORT; empty: ARENA_SERVER or the one in this process
    bool heroSheet = false; ///< open the scene of all heroes side by side instead of the menu or a match
};

/// Outcome of parsing: the options, the help text when --help was asked for, or the one refusal line.
struct ArenaParse {
    bool ok = false;
    ArenaOptions options;
    std::string help;
    std::string error;
};

/// Parses the arguments after the program name. Never throws; a bad line or --help leaves `ok` false.
ArenaParse ParseArenaOptions(const std::vector<std::string>& args);

/// The usage line printed with every refusal.
std::string ArenaUsage();

} // namespace app
