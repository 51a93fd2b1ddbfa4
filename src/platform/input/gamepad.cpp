/*
 * Keeps two copies of a pad's state: the setters write the raw arrays at any time, and Sample
 * copies them into the arrays behind axis and button, so answers stay fixed until the next Sample.
 * Axis and Button then resolve virtual names from those latched values.
 */
#include "platform/input/gamepad.h"

#include "platform/core/assert.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Gamepad::SetAxis(GamepadAxis axis, float value) {
    ENGINE_ASSERT(axis < GamepadAxis::Count, "Gamepad::SetAxis: not an axis");
    // NaN and infinities become 0 first, because std::clamp would pass a NaN through.
    m_rawAxes[size_t(axis)] = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

void Gamepad::SetButton(GamepadButton button, bool pressed) {
    ENGINE_ASSERT(button < GamepadButton::Count, "Gamepad::SetButton: not a button");
    m_rawButtons[size_t(button)] = pressed;
}

void Gamepad::Sample() {
    m_axes = m_rawAxes;
    m_buttons = m_rawButtons;
}

float Gamepad::Axis(std::string_view name) const {
    // The d-pad wins over the stick when pressed, so a worn stick cannot fight it.
    if (name == "Horizontal") {
        // Left alone gives 0 - 1 = -1. Both directions together give 1 - 1 = 0, which counts as
        // not pressed, so the stick decides.
        const float pad = float(button(GamepadButton::DpadRight)) - float(button(GamepadButton::DpadLeft));
        return pad != 0.0f ? pad : axis(GamepadAxis::LeftX);
    }
    if (name == "Vertical") {
        const float pad = float(button(GamepadButton::DpadUp)) - float(button(GamepadButton::DpadDown));
        return pad != 0.0f ? pad : axis(GamepadAxis::LeftY);
    }
    return 0.0f;
}

bool Gamepad::Button(std::string_view name) const {
    if (name == "Fire1") {
        return button(GamepadButton::South) || button(GamepadButton::RightShoulder);
    }
    if (name == "Fire2") {
        return button(GamepadButton::East) || button(GamepadButton::LeftShoulder);
    }
    if (name == "Submit") {
        return button(GamepadButton::South);
    }
    if (name == "Cancel") {
        return button(GamepadButton::Back) || button(GamepadButton::Start);
    }
    return false;
}

} // namespace engine
