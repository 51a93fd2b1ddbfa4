#pragma once

#include <string>
#include <string_view>

namespace engine {

/// One source of player input (keyboard, gamepad, mouse, touchscreen, a script). Raw events are pushed into
/// a device at any time; the input system calls Sample() once per frame in the input phase and then reads
/// the virtual axes and buttons, so every reader sees the same values for the whole frame.
class InputDevice {
public:
    virtual ~InputDevice() = default;

    /// Freezes the raw state for this frame. Called by the input system only.
    virtual void Sample() {}

    /// This device's value of a virtual axis ("Horizontal", "Vertical") in [-1, 1]; 0 when it has none.
    virtual float Axis(std::string_view name) const {
        (void)name;
        return 0.0f;
    }

    /// True while this device holds a virtual button ("Fire1", "Fire2", "Submit", "Cancel").
    virtual bool Button(std::string_view name) const {
        (void)name;
        return false;
    }

    /// True when this frame's sample holds no virtual button and leaves every virtual axis at 0, so asking
    /// it name by name would add nothing; the input system then skips it. A device that overrides Axis or
    /// Button must answer this for itself.
    virtual bool HoldsNothing() const { return false; }

    /// Name reported in the list of connected joysticks; empty for devices that are not joysticks.
    virtual std::string JoystickName() const { return {}; }

    /// True for devices that also steer the on-screen touch controls (keyboard, scripts), so a keyboard
    /// player can play while the touch kit is what the game reads.
    virtual bool FeedsTouchControls() const { return false; }
};

} // namespace engine
