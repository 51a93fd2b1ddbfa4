/*
 * Builds the window settings in layers, each over the last: the defaults of WindowSettings, then
 * what Profile has stored, then the command-line flags, which are also written back to Profile.
 */
#include "frontend/window_preferences.h"

#include "frontend/profile.h"
#include "platform/core/log.h"

#include <string>

namespace frontend {

engine::WindowSettings WindowPreferences::Resolve(const Asked& asked) {
    engine::WindowSettings out;
    if (Profile::HasSetting("window_width") && Profile::HasSetting("window_height")) {
        const int width = Profile::GetSetting("window_width");
        const int height = Profile::GetSetting("window_height");
        // Both sides must pass: a stored 1920x0 drops the width as well, and the default size
        // stays whole.
        const auto fits = [](int side) { return side >= 1 && side <= engine::kMaxWindowSide; };
        if (fits(width) && fits(height)) {
            out.width = width;
            out.height = height;
        } else {
            engine::Log::Line("settings: the stored window size " + std::to_string(width) + "x" +
                              std::to_string(height) + " is out of range; using " + std::to_string(out.width) + "x" +
                              std::to_string(out.height));
        }
    }
    // Read without a HasSetting check, so this replaces the default in every case; any value but 1
    // means a normal window.
    out.fullscreen = Profile::GetSetting("fullscreen") == 1;
    if (asked.size) {
        out.width = asked.settings.width;
        out.height = asked.settings.height;
        Profile::SetSetting("window_width", out.width);
        Profile::SetSetting("window_height", out.height);
    }
    if (asked.fullscreen) {
        out.fullscreen = asked.settings.fullscreen;
        Profile::SetSetting("fullscreen", out.fullscreen ? 1 : 0);
    }
    return out;
}

} // namespace frontend
