/*
 * Latches the mouse once per frame and derives a touch-like pointer from the left button. Sample
 * keeps the previous position so that pointer() can tell a moving press from a resting one.
 */
#include "platform/input/mouse.h"

#include "platform/core/assert.h"

namespace engine {

void Mouse::SetButton(MouseButton button, bool pressed) {
    ENGINE_ASSERT(button < MouseButton::Count, "Mouse::SetButton: not a button");
    m_raw[size_t(button)] = pressed;
    if (pressed) {
        m_pressedSinceSample[size_t(button)] = true;
    }
}

void Mouse::Sample() {
    m_previousPosition = m_position;
    m_position = m_rawPosition;
    for (size_t i = 0; i < m_raw.size(); ++i) {
        m_buttons[i].Latch(m_raw[i] || m_pressedSinceSample[i]);
    }
    m_pressedSinceSample.fill(false);
}

std::optional<Pointer> Mouse::pointer() const {
    const ButtonState& left = button(MouseButton::Left);
    // On the release frame held is already false, so up is tested too; otherwise the pointer would
    // vanish without an Ended phase.
    if (!left.held && !left.up) {
        return std::nullopt;
    }
    PointerPhase phase = PointerPhase::Stationary;
    if (left.down) {
        phase = PointerPhase::Began;
    } else if (left.up) {
        phase = PointerPhase::Ended;
    } else if (m_position != m_previousPosition) {
        phase = PointerPhase::Moved;
    }
    return Pointer{kMousePointerId, m_position, phase};
}

} // namespace engine
