/*
 * Static facade with no state of its own: each call finds the input system of the current world
 * and forwards to it. Button, key and mouse-button queries pick one flag (held, down or up) from
 * the same latched ButtonState, so the three agree within a frame.
 */
#include "platform/input/input.h"

#include "platform/core/world.h"
#include "platform/input/input_system.h"

namespace engine {
namespace {
// Looked up on every call rather than cached, so a change of the current world is followed at
// once.
InputSystem& Devices() {
    return InputSystem::Of(World::Current());
}
} // namespace

float Input::GetAxis(std::string_view name) {
    return Devices().GetAxis(name);
}
bool Input::GetButton(std::string_view name) {
    return Devices().GetButton(name).held;
}
bool Input::GetButtonDown(std::string_view name) {
    return Devices().GetButton(name).down;
}
bool Input::GetButtonUp(std::string_view name) {
    return Devices().GetButton(name).up;
}

bool Input::GetKey(Key key) {
    return Devices().keyboard().key(key).held;
}
bool Input::GetKeyDown(Key key) {
    return Devices().keyboard().key(key).down;
}
bool Input::GetKeyUp(Key key) {
    return Devices().keyboard().key(key).up;
}

Vec2 Input::mousePosition() {
    return Devices().mouse().position();
}
bool Input::GetMouseButton(MouseButton button) {
    return Devices().mouse().button(button).held;
}
bool Input::GetMouseButtonDown(MouseButton button) {
    return Devices().mouse().button(button).down;
}
bool Input::GetMouseButtonUp(MouseButton button) {
    return Devices().mouse().button(button).up;
}

const std::vector<Pointer>& Input::touches() {
    return Devices().touchscreen().touches();
}

std::vector<std::string> Input::GetJoystickNames() {
    return Devices().GetJoystickNames();
}

} // namespace engine
