#pragma once

#include "platform/input/button_state.h"
#include "platform/input/input_codes.h"
#include "platform/input/input_device.h"

#include <array>

namespace engine {

/// The keyboard. Arrows and WASD move; Space, J and Left-Ctrl are "Fire1" (attack); Left-Shift and K are
/// "Fire2" (roll); Return is "Submit"; Escape is "Cancel" (pause). Owned by the input system.
class Keyboard : public InputDevice {
public:
    /// Raw key event from the window; takes effect at the next input phase.
    void SetKey(Key key, bool pressed);
    /// Releases every key (the window lost focus).
    void ReleaseAll();

    /// Latched state of a key for this frame.
    const ButtonState& key(Key key) const;

    void Sample() override;
    float Axis(std::string_view name) const override;
    bool Button(std::string_view name) const override;
    bool HoldsNothing() const override { return !m_anyHeld; }
    bool FeedsTouchControls() const override { return true; }

private:
    bool Held(Key a, Key b) const { return key(a).held || key(b).held; }

    std::array<bool, size_t(Key::Count)> m_raw{};
    // A tap that starts and ends between two frames still counts as held for one frame.
    std::array<bool, size_t(Key::Count)> m_pressedSinceSample{};
    std::array<ButtonState, size_t(Key::Count)> m_keys{};
    // While no key is held, went down or went up and none was touched since, a sample changes nothing.
    bool m_touched = false;
    bool m_anyHeld = false;
    bool m_anyEdge = false;
};

} // namespace engine
