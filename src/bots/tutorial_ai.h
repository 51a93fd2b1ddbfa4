#pragma once

#include "fighter/character_input.h"
#include "match/player_info.h"

namespace engine {
class Transform;
}

namespace fighter {
class CharacterAnimator;
class CharacterMotor;
class PlayerModel;
} // namespace fighter

namespace bots {

/// The input source of one of the tutorial's two demo fighters. Nobody steers it: the tutorial's script sets
/// `attack` and `roll` and walks it by navigation destinations.
class TutorialAI : public fighter::CharacterInput {
public:
    engine::Transform* xform = nullptr;
    fighter::CharacterMotor* motor = nullptr;
    fighter::CharacterAnimator* character = nullptr;
    fighter::PlayerModel* model = nullptr; ///< the demo hero's model, already in the scene
    bool attack = false;
    bool roll = false;
    /// The demo fighter's record: its name for the event log. Tutorial fighters never score.
    match::PlayerInfo record{1};

    /// Back to the demo's start: armed with one weapon, every part shown, calm, walking by its agent.
    void Reset();

    /// A raging demo fighter keeps throwing whatever the script says.
    bool GetAttackDown() override;
    bool GetRollDown() override { return roll; }
    engine::Vec3 GetMove() override { return engine::Vec3(0.0f); }
    float GetSpeed() override;

protected:
    void Awake() override;
};

} // namespace bots
