#pragma once

#include "platform/core/math.h"
#include "platform/input/input_codes.h"
#include "platform/input/pointer.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The engine's standard input as the game reads it: every device merged, latched in the input phase so
/// each value holds for the whole frame. Reads the current world's input system, adding one on first use.
class Input {
public:
    /// Virtual axis ("Horizontal", "Vertical") in [-1, 1]: the largest-magnitude value over the devices.
    static float GetAxis(std::string_view name);
    /// Virtual button ("Fire1" attack, "Fire2" roll, "Submit", "Cancel" pause) held this frame.
    static bool GetButton(std::string_view name);
    /// True in exactly the frame the button went down; holding it does not repeat.
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);

    /// Mouse position in screen pixels, origin at the bottom left.
    static Vec2 mousePosition();
    static bool GetMouseButton(MouseButton button);
    static bool GetMouseButtonDown(MouseButton button);
    static bool GetMouseButtonUp(MouseButton button);

    /// Fingers on the touchscreen this frame, including those lifted in it; valid until the next frame.
    static const std::vector<Pointer>& touches();

    /// Names of the connected joysticks; empty when none is connected.
    static std::vector<std::string> GetJoystickNames();
};

} // namespace engine
