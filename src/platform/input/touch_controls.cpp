/*
 * Static facade over the touch kit of the current world's input system, looked up anew on each
 * call. The button queries read the held, down and up flags of one latched state.
 */
#include "platform/input/touch_controls.h"

#include "platform/core/world.h"
#include "platform/input/input_system.h"

namespace engine {
namespace {
const TouchKit& Kit() {
    return InputSystem::Of(World::Current()).touchKit();
}
} // namespace

float TouchControls::GetAxis(std::string_view name) {
    return Kit().GetAxis(name);
}
bool TouchControls::GetButton(std::string_view name) {
    return Kit().GetButton(name).held;
}
bool TouchControls::GetButtonDown(std::string_view name) {
    return Kit().GetButton(name).down;
}
bool TouchControls::GetButtonUp(std::string_view name) {
    return Kit().GetButton(name).up;
}

} // namespace engine
