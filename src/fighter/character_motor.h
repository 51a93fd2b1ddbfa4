#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {
class CharacterController;
class Transform;
} // namespace engine

namespace fighter {

class BotBrain;
class CharacterAnimator;
class CharacterInput;

/// Locomotion beside every fighter: the roll (a dash that hides the hit body, then a cooldown) for every
/// fighter whose motor runs, and for the local player the walk from the camera-relative stick in one of
/// three steering styles.
class CharacterMotor : public engine::Component {
public:
    engine::Transform* xform = nullptr;
    engine::CharacterController* controller = nullptr;
    engine::Vec3 move{0.0f}; ///< last move read; during a roll, the roll direction
    CharacterAnimator* character = nullptr;
    CharacterInput* input = nullptr;
    float speed = 4.0f;             ///< walking speed, units per second
    float rollSpeed = 12.0f;        ///< units per second during a roll
    float rotationDamping = 10.0f;  ///< gamepad turn rate factor, per second
    float rollRate = 2.0f;          ///< seconds from one roll's start until the next may start
    float rollDuration = 0.5f;      ///< seconds
    float rollRateTime = 0.0f;      ///< cooldown left; counts down every frame, below 0 too
    float rollDurationTime = -1.0f; ///< game time the running roll ends; -1 when none runs
    BotBrain* ai = nullptr;
    bool canChangeCam = false; ///< the scene has a camera switch

    /// Follow-style turn factor, per second.
    static constexpr float kFollowTurn = 1.2f;

    bool IsRolling() const { return rollDurationTime != -1.0f; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

private:
    bool IsLocalPlayer() const;
    void Walk(float dt);
};

} // namespace fighter
