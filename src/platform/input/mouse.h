#pragma once

#include "platform/input/button_state.h"
#include "platform/input/input_codes.h"
#include "platform/input/input_device.h"
#include "platform/input/pointer.h"

#include <array>
#include <optional>

namespace engine {

/// The mouse: position in screen pixels (origin at the bottom left; the window flips its y) and buttons.
/// It drives no virtual axis or button; with the left button held it is a pointer for the touch controls,
/// so a desktop player can click the on-screen stick and buttons. Owned by the input system.
class Mouse : public InputDevice {
public:
    void SetPosition(Vec2 pixels) { m_rawPosition = pixels; }
    void SetButton(MouseButton button, bool pressed);

    /// Latched values for this frame.
    Vec2 position() const { return m_position; }
    const ButtonState& button(MouseButton button) const { return m_buttons[size_t(button)]; }
    /// The left button as a pointer this frame (including the frame it was released), or none.
    std::optional<Pointer> pointer() const;

    void Sample() override;
    bool HoldsNothing() const override { return true; }

private:
    Vec2 m_rawPosition{0.0f};
    Vec2 m_position{0.0f};
    Vec2 m_previousPosition{0.0f};
    std::array<bool, size_t(MouseButton::Count)> m_raw{};
    std::array<bool, size_t(MouseButton::Count)> m_pressedSinceSample{};
    std::array<ButtonState, size_t(MouseButton::Count)> m_buttons{};
};

} // namespace engine
