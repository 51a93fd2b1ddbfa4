/*
 * Ties a control's place in its world's touch kit to being enabled, so a disabled control gets no
 * pointers and contributes nothing.
 */
#include "platform/input/touch_control.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"

namespace engine {

void TouchControl::OnEnable() {
    InputSystem::Of(gameObject().world()).touchKit().Register(*this);
}

void TouchControl::OnDisable() {
    InputSystem::Of(gameObject().world()).touchKit().Unregister(*this);
}

} // namespace engine
