/*
 * Plays a fighter by turning a look at the physics world every 0.1 seconds into button flags and
 * navigation destinations. Think first passes the Survival gate, then settles `shoot`, then hands
 * over to one of three movement routines that pick targets and steer. The fighter reads the
 * outcome through the input overrides. Rolling, slowing and resting all write the agent's one
 * speed, and RollEnd and Resume put the walking speed back.
 */
#include "bots/character_ai.h"

#include "bots/bot_match.h"
#include "fighter/character_animator.h"
#include "fighter/character_motor.h"
#include "match/player_info.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"

#include <cmath>

namespace bots {

using engine::Vec3;

namespace {

// A chance of 1 or more draws nothing, as does a chance of 0 or less.
bool Draw(float chance) {
    return chance >= 1.0f || (chance > 0.0f && engine::Random::Value() < chance);
}

} // namespace

BotMatch* CharacterAI::Match() const {
    return gameObject().world().providers().Get<BotMatch>();
}

void CharacterAI::Awake() {
    xform = &transform();
    character = GetComponent<fighter::CharacterAnimator>();
    motor = GetComponent<fighter::CharacterMotor>();
    SetAgent(GetComponent<engine::NavMeshAgent>());
    chasePlayerTime = engine::Random::Range(20, 90);
}

// Outside Survival, `offensive` goes by the iq the bot came with, since the skill is redrawn only
// afterwards. An iq of 0 against a score of 500 draws nothing and keeps the old value; against
// 1500 it turns offensive one time in four.
void CharacterAI::OnEnable() {
    const BotMatch* match = Match();
    const match::PlayerInfo* player = match ? match->LocalRecord() : nullptr;
    const int32_t playerScore = player ? player->score : 0;
    if (match && match->IsSurvival()) {
        offensive = engine::Random::Value() < 0.3f;
    } else if ((iq >= 1 && iq <= 4) || playerScore > 1200) {
        offensive = engine::Random::Value() <= 0.25f;
    }
    if (iq <= 4 && playerScore > 1200) {
        iq = engine::Random::Range(2, 5);
    }
    if (agent()) {
        agent()->SetSpeed(motor->speed);
    }
    shoot = false;
    roll = false;
    isSlow = false;
    attackTarget = nullptr;
    itemTarget = nullptr;
    energyTarget = nullptr;
    moving = true;
    InvokeRepeating("Think", 0.0f, 0.1f, [this] { Think(); });
}

void CharacterAI::OnDisable() {
    CancelInvoke("Think");
    // A Resume may still be pending from SlowMove. Dropping it leaves isSlow set, so OnEnable has
    // to clear the flag and restore the speed itself.
    CancelInvoke("Resume");
}

// The velocity as a share of walking speed: 1 at a full walk, 0.4 while SlowMove has the agent
// slowed, zero without an agent.
Vec3 CharacterAI::GetMove() {
    return agent() ? agent()->velocity() / motor->speed : Vec3(0.0f);
}

float CharacterAI::GetSpeed() {
    return agent() ? std::sqrt(engine::SqrMagnitude(agent()->velocity())) : 0.0f;
}

// Drawn afresh at each think that has a fighter in the ray, so small chances add up: 0.04 at ten
// thinks a second comes to a shot about every 2.5 seconds on average. A skill outside 0 to 5 gets
// no shot here, yet is certain to roll in EvadeChance.
float CharacterAI::ShootChance(int32_t skill) {
    switch (skill) {
    case 0:
        return 0.04f;
    case 1:
        return 0.12f;
    case 2:
        return 0.25f;
    case 3:
        return 0.4f;
    case 4:
    case 5:
        return 1.0f;
    default:
        return 0.0f;
    }
}

float CharacterAI::EvadeChance(int32_t skill) {
    switch (skill) {
    case 0:
    case 1:
    case 2:
        return 0.0f;
    case 3:
        return 0.2f;
    case 4:
        return 0.4f;
    case 5:
        return 0.8f;
    default:
        return 1.0f;
    }
}

void CharacterAI::Evade() {
    if (Draw(EvadeChance(iq))) {
        roll = true;
    }
}

// Consumes the request, which also lets GetAttackDown through again. The destination lies one roll
// ahead: at a roll speed of 8 for 0.5 seconds, 4 units along the facing.
void CharacterAI::RollStart() {
    roll = false;
    if (agent()) {
        agent()->SetSpeed(motor->rollSpeed);
    }
    SetDestination(xform->position() + xform->forward() * motor->rollSpeed * motor->rollDuration);
    // A Resume left over from SlowMove would set the agent back to walking speed in mid-roll.
    CancelInvoke("Resume");
}

void CharacterAI::RollEnd() {
    if (agent()) {
        agent()->SetSpeed(motor->speed);
    }
}

void CharacterAI::Resume() {
    isSlow = false;
    if (agent()) {
        agent()->SetSpeed(motor->speed);
    }
}

void CharacterAI::SetDestination(Vec3 point) {
    if (agent()) {
        agent()->SetDestination(point);
    }
}

float CharacterAI::RemainingDistance() const {
    return agent() ? agent()->remainingDistance() : 0.0f;
}

void CharacterAI::WakeUp() {
    moving = true;
    character->SetEnabled(true);
    motor->SetEnabled(true);
    Resume();
}

// True lets Think go on. A far bot gets false and rests. Even a hunting one gets false: it only
// walks to the local player, without picking targets or deciding shots, until it is close. While
// far, a living hunter is rested and woken again within each call.
bool CharacterAI::SurvivalGate(BotMatch& match) {
    // A fighter in its death routine stays down whatever the gate decides.
    const bool dead = character->info && character->info->isDead;
    auto wake = [&] {
        if (!moving && !dead) {
            WakeUp();
        }
    };
    if (match.IsCloseToPlayer(xform->position())) {
        wake();
        return true;
    }
    if (moving) {
        // The first decision comes in the frame the fighter is built, before the engine starts it, and a
        // switched-off component waits for its start: the fighter would rest with no top level, refusing
        // every feed, and wake with skills from an iq that has grown since.
        character->EnsureStarted();
        moving = false;
        character->SetEnabled(false);
        motor->SetEnabled(false);
        if (agent()) {
            agent()->SetSpeed(0.0f);
        }
    }
    // With a chasePlayerTime of 45 the hunt begins at second 46, or earlier once four fighters are
    // left.
    if (match.SurvivalSeconds() > chasePlayerTime || match.FightersLeft() <= 4) {
        wake();
        offensive = true;
        const match::PlayerInfo* player = match.LocalRecord();
        if (player && player->character) {
            SetDestination(player->character->xform->position());
        }
    }
    return false;
}

void CharacterAI::Think() {
    BotMatch* match = Match();
    if (!match || (match->IsSurvival() && !SurvivalGate(*match))) {
        return;
    }
    const float range = match->AiRange();
    shoot = false;
    if (character->isRage) {
        shoot = true;
    } else if (character->bullet >= 1) {
        // The ray starts 1 unit up and 0.2 behind the bot, turned with it, so its 9 units end 8.8
        // in front. The mask holds only hit zones, so colliders on other layers don't stop it.
        const Vec3 origin = xform->position() + xform->rotation() * Vec3(0.0f, 1.0f, -0.2f);
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(origin, xform->forward(), 9.0f, engine::LayerMask(engine::Layer::kHitZone),
                                     &hit)) {
            shoot = Draw(ShootChance(iq));
        }
    }
    // High level or rage overrides temper, and the bot chases the nearest fighter of any kind.
    // Otherwise `offensive` limits it to human targets, and a calm bot gathers weapons and orbs
    // before it fights.
    if (character->info->level > 3 || character->isRage) {
        AttackingMove(range);
    } else if (offensive) {
        AttackingMove2(range);
    } else {
        DefendingMove(range);
    }
    const bool skilled = iq >= 2 && iq <= 4;
    // A roll without any warning: 0.02 at ten thinks a second is one about every 5 seconds while
    // the other conditions hold.
    if (skilled && character->attackEventTime == -1.0f && motor->rollDurationTime == -1.0f &&
        engine::Random::Value() < 0.02f) {
        roll = true;
    }
}

bool CharacterAI::AttackTargetValid() const {
    const engine::GameObject* root = attackTarget.Get();
    if (!root || !root->activeInHierarchy()) {
        return false;
    }
    // A dead fighter has its movement body switched off.
    const auto* fighter = root->GetComponent<fighter::CharacterAnimator>();
    if (!fighter) {
        return false;
    }
    const engine::Component* movementBody = fighter->IsLocalPlayer()
                                                ? static_cast<const engine::Component*>(fighter->controller)
                                                : static_cast<const engine::Component*>(fighter->collider);
    return movementBody && movementBody->enabled();
}

bool CharacterAI::PickupValid(const engine::Ref<engine::GameObject>& target) {
    const engine::GameObject* go = target.Get();
    return go && go->activeInHierarchy();
}

// Compares squared distances, which sort the same as real ones; -1 stands for nothing taken yet.
// With clearAttackOnTake the chase is dropped only if something is found.
engine::GameObject* CharacterAI::NearestScan(int layer, float radius, bool clearAttackOnTake) {
    const Vec3 here = xform->position();
    float best = -1.0f;
    engine::GameObject* taken = nullptr;
    for (engine::Collider* c : engine::Physics::OverlapSphere(here, radius, engine::LayerMask(layer))) {
        engine::GameObject* candidate = &c->gameObject();
        if (layer == engine::Layer::kHitZone) {
            engine::Transform* parent = c->transform().parent();
            if (!parent || parent == xform) {
                continue; // the bot's own hit zones
            }
            candidate = &parent->gameObject();
        }
        const float d = engine::SqrMagnitude(candidate->transform().position() - here);
        if (best == -1.0f || d < best) {
            best = d;
            taken = candidate;
            if (clearAttackOnTake) {
                attackTarget = nullptr;
            }
        }
    }
    return taken;
}

bool CharacterAI::WanderToRandomOrb(float radius) {
    const auto orbs =
        engine::Physics::OverlapSphere(xform->position(), radius, engine::LayerMask(engine::Layer::kRestingOrb));
    if (orbs.empty()) {
        return false;
    }
    // With three orbs the index must be 0, 1 or 2, so this relies on Range leaving out its upper
    // end.
    engine::GameObject& orb = orbs[size_t(engine::Random::Range(0, int(orbs.size())))]->gameObject();
    energyTarget = &orb;
    SetDestination(orb.transform().position());
    return true;
}

void CharacterAI::TargetNearestItem(float radius, bool clearAttackOnTake) {
    itemTarget = NearestScan(engine::Layer::kItem, radius, clearAttackOnTake);
    if (engine::GameObject* item = itemTarget.Get()) {
        SetDestination(item->transform().position());
    }
}

void CharacterAI::FetchItem(float range) {
    if (character->bullet < character->info->level && !PickupValid(itemTarget)) {
        TargetNearestItem(range, false);
    }
}

bool CharacterAI::CloseIn() {
    engine::GameObject* target = attackTarget.Get();
    if (!target) {
        return false;
    }
    // This is what remains of the current walk, wherever it leads, not the gap to the target.
    if (RemainingDistance() < 2.5f) {
        SlowMove();
    } else {
        SetDestination(target->transform().position());
    }
    return true;
}

// The attacking moves' second half: close in on the target, or keep walking to a pickup, or wander to a
// random orb once the walk is (almost) over.
void CharacterAI::ChaseOrWander(float keepWalking, float range) {
    if (CloseIn()) {
        return;
    }
    if ((PickupValid(itemTarget) || PickupValid(energyTarget)) && RemainingDistance() >= keepWalking) {
        return;
    }
    attackTarget = nullptr;
    WanderToRandomOrb(range + 5.0f);
}

// Chases whoever is nearest while armed or raging. A target still held goes before a fetched item
// in ChaseOrWander, so NoItem has to clear it for the walk to the item to win.
void CharacterAI::AttackingMove(float range) {
    if (character->bullet > 0 || character->isRage) {
        if (!AttackTargetValid()) {
            attackTarget = NearestScan(engine::Layer::kHitZone, range);
        }
    } else {
        FetchItem(range);
    }
    ChaseOrWander(1.5f, range);
}

// Hunts only humans, and in a smaller circle than AttackingMove: an AiRange of 15 searches 10
// here, against 20 when wandering to orbs. It also walks to within 0.5 of a pickup rather than
// 1.5.
void CharacterAI::AttackingMove2(float range) {
    if (character->bullet > 0 || character->isRage) {
        if (!AttackTargetValid()) {
            attackTarget = nullptr;
            // Only human fighters are hunted; the last one the query returns wins.
            for (engine::Collider* c : engine::Physics::OverlapSphere(xform->position(), range - 5.0f,
                                                                      engine::LayerMask(engine::Layer::kHitZone))) {
                engine::Transform* parent = c->transform().parent();
                if (!parent || parent == xform) {
                    continue;
                }
                const auto* fighter = parent->gameObject().GetComponent<fighter::CharacterAnimator>();
                if (fighter && fighter->isPlayer) {
                    attackTarget = &parent->gameObject();
                }
            }
        }
    } else {
        FetchItem(range);
    }
    ChaseOrWander(0.5f, range);
}

// Works down a list: weapons up to the level, then orbs while below maxLevel, then a fight. At
// level 2 with one weapon it looks for an item, with two for an orb. Taking a pickup drops the
// chase, so CloseIn doesn't overrule the walk to it.
void CharacterAI::DefendingMove(float range) {
    if (character->bullet < character->info->level) {
        if (!PickupValid(itemTarget)) {
            TargetNearestItem(range, true);
        }
    } else if (character->info->level < character->maxLevel && !PickupValid(energyTarget)) {
        energyTarget = NearestScan(engine::Layer::kRestingOrb, range - 5.0f, true);
        if (engine::GameObject* orb = energyTarget.Get()) {
            SetDestination(orb->transform().position());
        }
    }
    if (!PickupValid(energyTarget) && !PickupValid(itemTarget)) {
        if ((character->bullet > 0 || character->isRage) && !AttackTargetValid()) {
            attackTarget = NearestScan(engine::Layer::kHitZone, range + 5.0f);
        }
    }
    if (CloseIn()) {
        return;
    }
    if (RemainingDistance() < 0.5f) {
        WanderToRandomOrb(range + 5.0f);
    }
}

void CharacterAI::SlowMove() {
    // isSlow holds the choice for 0.4 to 1 second until Resume, so it isn't drawn anew at every
    // think. Six times in ten the bot slows to 40% speed; otherwise it keeps its speed and
    // attacks, whatever the ray decided.
    if (!isSlow) {
        isSlow = true;
        if (engine::Random::Value() < 0.6f) {
            if (agent()) {
                agent()->SetSpeed(motor->speed * 0.4f);
            }
        } else {
            shoot = true;
        }
        CancelInvoke("Resume");
        Invoke("Resume", engine::Random::Range(0.4f, 1.0f), [this] { Resume(); });
    }
    if (engine::GameObject* target = attackTarget.Get()) {
        const Vec3 here = xform->position();
        // Aims halfway: with the target 2 units off, the destination is 1 unit ahead, so the bot
        // nears in shrinking steps instead of walking into it.
        SetDestination(here + (target->transform().position() - here) / 2.0f);
    }
}

} // namespace bots
