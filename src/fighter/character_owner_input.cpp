/*
 * Turns the local player's sticks and buttons into the answers a fighter asks of its input source.
 * Awake caches the camera and the movement body. After that each control query asks the match
 * screen again which device to read, so a switch of device takes effect without any state here to
 * reset.
 */
#include "fighter/character_owner_input.h"

#include "fighter/fighter_screen.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/input/touch_controls.h"
#include "platform/physics/character_controller.h"

#include <cmath>

namespace fighter {

using engine::Vec3;

void CharacterOwnerInput::Awake() {
    xform = &transform();
    engine::Camera* cam = engine::Camera::main();
    camT = cam ? &cam->transform() : nullptr;
    controller = GetComponent<engine::CharacterController>();
}

bool CharacterOwnerInput::UsingGamepad() const {
    const FighterScreen* screen = ScreenOf(*this);
    // With no match screen in the world this is false, so the touch controls are read.
    return screen && screen->UsingGamepad();
}

bool CharacterOwnerInput::GetAttackDown() {
    return UsingGamepad() ? engine::Input::GetButtonDown("Fire1") : engine::TouchControls::GetButtonDown("Fire1");
}

bool CharacterOwnerInput::GetRollDown() {
    return UsingGamepad() ? engine::Input::GetButtonDown("Fire2") : engine::TouchControls::GetButtonDown("Fire2");
}

Vec3 CharacterOwnerInput::GetMove() {
    const bool gamepad = UsingGamepad();
    const float h = gamepad ? engine::Input::GetAxis("Horizontal") : engine::TouchControls::GetAxis("Horizontal");
    const float v = gamepad ? engine::Input::GetAxis("Vertical") : engine::TouchControls::GetAxis("Vertical");
    const float r = gamepad ? 1.0f : kTouchRadius;

    Vec3 forward = camT ? camT->forward() : engine::kForward;
    // Flattened before normalizing, so a camera that looks down does not shorten the forward move
    // or drive it into the ground.
    forward.y = 0.0f;
    forward = engine::SafeNormalize(forward);
    const Vec3 right = camT ? camT->right() : engine::kRight;
    Vec3 move = forward * v + right * h;

    const float m = std::sqrt(engine::SqrMagnitude(move));
    // With a level camera, a touch travel of 0.175 gives 0.175 / 0.35 = 0.5, and 0.7 is cut to
    // length 1. A stick at rest takes the first branch, so there is no division by a zero m.
    if (m <= r) {
        move /= r;
    } else {
        move /= m;
    }
    // The flag is read again: a gamepad plugged in during this call already gets its dead zone.
    if (UsingGamepad() && m < kGamepadDeadZone) {
        return Vec3(0.0f);
    }
    return move;
}

float CharacterOwnerInput::GetSpeed() {
    return controller ? std::sqrt(engine::SqrMagnitude(controller->velocity)) : 0.0f;
}

} // namespace fighter
