#pragma once

#include "platform/core/math.h"
#include "platform/input/gamepad.h"

#include <map>

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class InputSystem;
class Window;

/// Pushes SDL's keyboard, mouse, touch and game-controller events into the input layer's devices. Window
/// coordinates become screen pixels with the origin at the bottom left. Game controllers are opened as they
/// connect (and those already plugged in at start) and removed from the input system as they go.
class SdlInput {
public:
    /// Starts SDL's game-controller subsystem; without it only keyboard, mouse and touch work (logged).
    SdlInput(InputSystem& input, const Window& window);
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;
    ~SdlInput();

    /// Handles one event; returns true when the event was input (consumed).
    bool Handle(const SDL_Event& event);

private:
    void OpenController(int deviceIndex);
    void CloseController(int instanceId);
    Vec2 ToPixels(int x, int y) const;
    void PressUi(Vec2 pixels);

    InputSystem& m_input;
    const Window& m_window;
    bool m_controllers = false;
    struct Pad {
        _SDL_GameController* controller;
        Gamepad* device;
    };
    std::map<int, Pad> m_pads; ///< by SDL joystick instance id
};

} // namespace engine
