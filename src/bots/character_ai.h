#pragma once

#include "fighter/bot_brain.h"
#include "fighter/character_input.h"
#include "platform/core/handle.h"

#include <cstdint>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace fighter {
class CharacterAnimator;
class CharacterMotor;
} // namespace fighter

namespace bots {

class BotMatch;

/// The bot brain: the input source of a computer-controlled fighter. Ten times a second it decides whether
/// to shoot, what to chase or fetch and whether to roll, and steers through the fighter's navigation agent,
/// whose velocity it hands back as its move.
class CharacterAI : public fighter::CharacterInput, public fighter::BotBrain {
public:
    engine::Transform* xform = nullptr;
    fighter::CharacterMotor* motor = nullptr;
    fighter::CharacterAnimator* character = nullptr;
    bool shoot = false;
    bool roll = false;
    engine::Ref<engine::GameObject> attackTarget; ///< root of the fighter being chased
    engine::Ref<engine::GameObject> itemTarget;
    engine::Ref<engine::GameObject> energyTarget;
    bool isSlow = false;
    bool offensive = false;
    int32_t iq = 0;
    bool moving = false; ///< false while a Survival bot rests far from the player
    int32_t chasePlayerTime = 0;

    bool GetAttackDown() override { return shoot && !roll; }
    bool GetRollDown() override { return roll; }
    engine::Vec3 GetMove() override;
    float GetSpeed() override;

    int32_t Skill() const override { return iq; }
    /// Warned of a throw coming its way: rolls with a chance by skill.
    void Evade() override;
    void RollStart() override;
    void RollEnd() override;
    void NoItem() override { attackTarget = nullptr; }
    void Resume();
    void Think();

    /// Shooting chance when the ray finds a fighter, by skill.
    static float ShootChance(int32_t iq);
    /// Chance to roll when warned, by skill.
    static float EvadeChance(int32_t iq);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    BotMatch* Match() const;
    bool SurvivalGate(BotMatch& match);
    void WakeUp();
    void AttackingMove(float range);
    void AttackingMove2(float range);
    void ChaseOrWander(float keepWalking, float range);
    void DefendingMove(float range);
    /// Closes in on the attack target, slowing down near it; false when there is none.
    bool CloseIn();
    void SlowMove();
    bool AttackTargetValid() const;
    static bool PickupValid(const engine::Ref<engine::GameObject>& target);
    engine::GameObject* NearestScan(int layer, float radius, bool clearAttackOnTake = false);
    bool WanderToRandomOrb(float radius);
    void SetDestination(engine::Vec3 point);
    float RemainingDistance() const;
    void FetchItem(float range);
    void TargetNearestItem(float radius, bool clearAttackOnTake);
};

} // namespace bots
