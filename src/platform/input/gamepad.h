#pragma once

#include "platform/input/input_codes.h"
#include "platform/input/input_device.h"

#include <array>
#include <string>

namespace engine {

/// One connected gamepad. The left stick and the d-pad move; south and the right shoulder are "Fire1"
/// (attack); east and the left shoulder are "Fire2" (roll); south is also "Submit"; back and start are
/// "Cancel". The stick is passed through without a dead zone: the game applies its own to the move length.
/// Added to the input system when the pad connects and removed when it disconnects.
class Gamepad : public InputDevice {
public:
    explicit Gamepad(std::string name) : m_name(std::move(name)) {}

    /// Raw axis value from the window, clamped to [-1, 1]; y positive up.
    void SetAxis(GamepadAxis axis, float value);
    void SetButton(GamepadButton button, bool pressed);

    /// Latched values for this frame.
    float axis(GamepadAxis axis) const { return m_axes[size_t(axis)]; }
    bool button(GamepadButton button) const { return m_buttons[size_t(button)]; }

    void Sample() override;
    float Axis(std::string_view name) const override;
    bool Button(std::string_view name) const override;
    std::string JoystickName() const override { return m_name; }

private:
    std::string m_name;
    std::array<float, size_t(GamepadAxis::Count)> m_rawAxes{};
    std::array<bool, size_t(GamepadButton::Count)> m_rawButtons{};
    std::array<float, size_t(GamepadAxis::Count)> m_axes{};
    std::array<bool, size_t(GamepadButton::Count)> m_buttons{};
};

} // namespace engine
