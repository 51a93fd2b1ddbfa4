#pragma once

namespace engine {

/// Keys the keyboard device knows. The window code maps its own scancodes onto these; keys it does not
/// map never reach the game.
enum class Key {
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    W,
    A,
    S,
    D,
    J,
    K,
    Space,
    LeftControl,
    LeftShift,
    Return,
    Escape,
    Backspace,
    F3,
    Count
};

/// Gamepad buttons by position (south is the bottom face button).
enum class GamepadButton {
    South,
    East,
    West,
    North,
    LeftShoulder,
    RightShoulder,
    Back,
    Start,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

/// Gamepad axes, each in [-1, 1]; stick y is positive up (the window code flips the device's y).
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, Count };

/// Mouse buttons, numbered as the game asks for them.
enum class MouseButton { Left, Right, Middle, Count };

} // namespace engine
