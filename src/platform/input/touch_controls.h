#pragma once

#include <string_view>

namespace engine {

/// The touch-controls kit as the game reads it: virtual axes and buttons "Horizontal", "Vertical",
/// "Fire1", "Fire2" set by the on-screen stick and buttons and, so a keyboard player can play with the kit
/// active, by the keyboard (and scripts). Values are settled in the input phase and hold for the frame.
/// Reads the current world's input system, adding one on first use.
class TouchControls {
public:
    /// In [-1, 1]; the stick's offset over its travel.
    static float GetAxis(std::string_view name);
    static bool GetButton(std::string_view name);
    /// True in exactly the frame the button went down.
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
};

} // namespace engine
