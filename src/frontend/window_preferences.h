#pragma once

#include "platform/graphics/window_settings.h"

namespace frontend {

/// The desktop window as the player last asked for it: `--size` and `--fullscreen` are kept as settings, so
/// a later start without them opens the same window. A flag given on the command line always wins.
class WindowPreferences {
public:
    /// What the command line said, and which parts it said.
    struct Asked {
        engine::WindowSettings settings;
        bool size = false;       ///< --size was given
        bool fullscreen = false; ///< --fullscreen was given
    };

    /// The window to open: the stored settings (a stored size out of range is ignored, with a log line),
    /// then the flags over them; what the flags set is stored for the next start.
    static engine::WindowSettings Resolve(const Asked& asked);
};

} // namespace frontend
