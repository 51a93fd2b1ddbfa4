#pragma once

namespace engine {

/// Held / went down / went up of one button, latched once per frame in the input phase.
struct ButtonState {
    bool held = false;
    bool down = false; ///< became held in this frame
    bool up = false;   ///< was released in this frame

    /// Takes this frame's held value and works out the edges against the previous frame.
    void Latch(bool nowHeld) {
        down = nowHeld && !held;
        up = !nowHeld && held;
        held = nowHeld;
    }
};

} // namespace engine
