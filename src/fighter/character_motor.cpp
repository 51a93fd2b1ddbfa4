/*
 * Runs a fighter's roll and, for the local player, its walk. Update first tries to start a roll,
 * then counts the cooldown down and ends a roll whose time is up, and finally lets Walk turn the
 * input or the stored roll direction into a velocity for the controller. A roll and a throw
 * exclude each other: a pending throw blocks the roll here, and the attack code asks IsRolling
 * before it starts.
 */
#include "fighter/character_motor.h"

#include "effects/camera_button.h"
#include "fighter/bot_brain.h"
#include "fighter/character_animator.h"
#include "fighter/character_input.h"
#include "fighter/fighter_screen.h"
#include "match/player_info.h"
#include "platform/core/event_log.h"
#include "platform/core/world.h"
#include "platform/physics/character_controller.h"

#include <algorithm>
#include <cmath>

namespace fighter {

using engine::Vec3;

void CharacterMotor::Awake() {
    xform = &transform();
    controller = GetComponent<engine::CharacterController>();
    character = GetComponent<CharacterAnimator>();
    input = GetComponent<CharacterInput>();
    ai = GetComponent<BotBrain>();
    canChangeCam = effects::CameraButton::Instance != nullptr;
}

void CharacterMotor::OnEnable() {
    // A fighter whose motor is switched on again starts with no cooldown and no roll left over
    // from before.
    rollRateTime = 0.0f;
    rollDurationTime = -1.0f;
}

bool CharacterMotor::IsLocalPlayer() const {
    return character->isPlayer && !character->isBot;
}

void CharacterMotor::Update() {
    const float now = engine::Time::time();
    const float dt = engine::Time::deltaTime();

    if (rollRateTime <= 0.0f && input->GetRollDown() && character->attackEventTime == -1.0f) {
        character->Roll();
        if (character->info) {
            engine::EventLog::Emit("roll", {{"who", character->info->name}});
        }
        if (ai) {
            ai->RollStart();
        }
        // With the default values a roll started at 10.0 ends at 10.5, and the next can start at
        // about 12.0, because the cooldown runs from the start of the roll.
        rollRateTime = rollRate;
        rollDurationTime = now + rollDuration;
        character->body->SetActive(false);
        if (IsLocalPlayer()) {
            // Fixes the roll direction, since Walk does not read the stick again until the roll is
            // over.
            move = input->GetMove();
        }
    }
    rollRateTime -= dt;
    if (rollDurationTime != -1.0f && now >= rollDurationTime) {
        rollDurationTime = -1.0f;
        // The tutorial shows and hides its fighters' hit bodies itself.
        if (!character->isTutorial) {
            character->body->SetActive(true);
        }
        if (ai) {
            ai->RollEnd();
        }
    }
    if (!IsLocalPlayer()) {
        return;
    }
    Walk(dt);
}

void CharacterMotor::Walk(float dt) {
    Vec3 velocity(0.0f);
    if (rollDurationTime == -1.0f) {
        move = input->GetMove();
        const engine::Quat current = xform->rotation();
        // A zero move has no direction to look along, so the fighter keeps its present rotation.
        const bool still = engine::SqrMagnitude(move) == 0.0f;
        const engine::Quat target = still ? current : engine::LookRotation(move, engine::kUp);
        const float moveLength = std::sqrt(engine::SqrMagnitude(move));
        const effects::CameraButton* cam = effects::CameraButton::Instance;
        const FighterScreen* screen = ScreenOf(*this);
        if (canChangeCam && cam && !cam->isTop) {
            // The velocity follows the new facing, not the stick, so the fighter walks in a curve.
            // At 60 frames per second about 0.02 of the turn is made each frame, against about
            // 0.17 with the gamepad factor.
            xform->SetRotation(engine::Nlerp(current, target, dt * kFollowTurn));
            velocity = xform->forward() * speed * moveLength;
        } else if (!(screen && screen->UsingGamepad())) {
            xform->SetRotation(target);
            velocity = move * speed;
        } else {
            xform->SetRotation(engine::Nlerp(current, target, dt * rotationDamping));
            velocity = xform->forward() * speed * moveLength;
        }
    } else {
        // Normalising makes a half-pushed stick roll at full rollSpeed. With no stick input the
        // roll goes where the fighter faces.
        Vec3 direction = engine::SafeNormalize(move);
        if (engine::SqrMagnitude(direction) == 0.0f) {
            direction = xform->forward();
        }
        velocity = direction * rollSpeed;
    }
    controller->SimpleMove(velocity);
}

void CharacterMotor::LateUpdate() {
    if (!IsLocalPlayer()) {
        return;
    }
    if (FighterScreen* screen = ScreenOf(*this)) {
        // The share of the cooldown that has passed: 1.5 of 2.0 seconds left gives 0.25. It grows
        // beyond 1 once rollRateTime is below 0.
        screen->UpdateRoll((rollRate - rollRateTime) / rollRate);
    }
}

} // namespace fighter
