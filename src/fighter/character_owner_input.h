#pragma once

#include "fighter/character_input.h"

namespace engine {
class CharacterController;
class Transform;
} // namespace engine

namespace fighter {

/// The local player's controls: the touch-controls kit or, while the match screen says a gamepad is in use,
/// the engine's standard input; the stick is turned into a move relative to the camera.
class CharacterOwnerInput : public CharacterInput {
public:
    engine::Transform* xform = nullptr;
    engine::Transform* camT = nullptr;
    engine::CharacterController* controller = nullptr;

    /// Stick travel that counts as full deflection on the touch stick; a gamepad needs the whole travel.
    static constexpr float kTouchRadius = 0.35f;
    static constexpr float kGamepadDeadZone = 0.06f;

    bool GetAttackDown() override;
    bool GetRollDown() override;
    engine::Vec3 GetMove() override;
    float GetSpeed() override;

protected:
    void Awake() override;

private:
    bool UsingGamepad() const;
};

} // namespace fighter
