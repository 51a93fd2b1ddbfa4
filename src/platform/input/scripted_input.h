#pragma once

#include "platform/input/input_device.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Input set by code: tests and the headless autopilot. Changes take effect at the next input phase, like
/// any device's raw events. It also steers the touch controls, so a script plays whichever source the game
/// reads. Owned by the input system (InputSystem::AddDevice<ScriptedInput>()).
class ScriptedInput : public InputDevice {
public:
    /// Sets a virtual axis, clamped to [-1, 1], until changed.
    void SetAxis(std::string_view name, float value);
    /// Holds a virtual button until Release.
    void Press(std::string_view name);
    void Release(std::string_view name);
    /// Holds a virtual button for exactly one sampled frame.
    void Tap(std::string_view name);
    /// Releases every button and zeroes every axis.
    void Clear();

    void Sample() override;
    float Axis(std::string_view name) const override;
    bool Button(std::string_view name) const override;
    bool HoldsNothing() const override;
    bool FeedsTouchControls() const override { return true; }

private:
    struct AxisValue {
        std::string name;
        float value = 0.0f;
    };
    // A few names each, copied every frame: flat lists keep their storage from frame to frame.
    std::vector<AxisValue> m_rawAxes;
    std::vector<std::string> m_rawHeld;
    std::vector<std::string> m_taps;
    std::vector<AxisValue> m_axes;
    std::vector<std::string> m_held;
};

} // namespace engine
