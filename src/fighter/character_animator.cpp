/*
 * Sets a fighter up, resets it for each life, and keeps its energy and level. Awake collects the
 * companion components, EnsureStarted applies the skills once and calls Begin, and Update then
 * feeds the animator and runs the attack and rage steps. Online, the host alone works out energy
 * and sends the result to the other peers, which take it over in EnergyOnline.
 */
#include "fighter/character_animator.h"

#include "effects/feedback.h"
#include "fighter/bot_brain.h"
#include "fighter/character_input.h"
#include "fighter/character_motor.h"
#include "fighter/fighter_match.h"
#include "fighter/fighter_screen.h"
#include "fighter/player_model.h"
#include "match/player_info.h"
#include "match/tool_kit.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

namespace fighter {

void CharacterAnimator::Awake() {
    xform = &transform();
    input = GetComponent<CharacterInput>();
    motor = GetComponent<CharacterMotor>();
    controller = GetComponent<engine::CharacterController>();
    // The movement body of bots and copies is the capsule, not the character controller.
    collider = GetComponent<engine::CapsuleCollider>();
    ai = GetComponent<BotBrain>();
    if (online) {
        view = GetComponent<engine::NetworkIdentity>();
    }
}

void CharacterAnimator::Start() {
    EnsureStarted();
}

// Start and an earlier outside call can both arrive here; the flag lets only the first through. A
// second pass would multiply the skill bonuses again and reset the fighter.
void CharacterAnimator::EnsureStarted() {
    if (m_started) {
        return;
    }
    m_started = true;
    // Tutorial fighters count as started but get no skills and no Begin from here.
    if (isTutorial) {
        return;
    }
    if (FighterScreen* screen = ScreenOf(*this)) {
        maxLevel = screen->LevelSlots();
    }
    if (!online) {
        ApplySkills();
    }
    Begin(false);
}

// Scales the speeds in place, so it must run only once per fighter. Each skill level is worth 10
// percent: level 2 of the first skill lifts a projectile speed of 10 to 12.
void CharacterAnimator::ApplySkills() {
    if (isPlayer) {
        using match::ToolKit;
        projectileSpeed *= 1.0f + 0.1f * float(ToolKit::skill1Level);
        energyLevel = ToolKit::skill2Level;
        rageFullSpeed *= 1.0f - 0.1f * float(ToolKit::skill3Level);
        motor->speed *= 1.0f + 0.1f * float(ToolKit::skill4Level);
        motor->rollRate *= 1.0f - 0.1f * float(ToolKit::skill5Level);
        return;
    }
    // Skills 0 and 1 both give no bonus, and 5 and up give the highest, 4. Skill 3 gives b = 2 and
    // c = 0.2, so a full-rage drain of 0.2 falls to 0.16.
    const int32_t b = std::clamp(ai ? ai->Skill() - 1 : 0, 0, 4);
    engine::Log::Line("AI Skill: " + std::to_string(b));
    const float c = 0.1f * float(b);
    projectileSpeed *= 1.0f + c;
    energyLevel = b;
    rageFullSpeed *= 1.0f - c;
    motor->speed *= 1.0f + c;
    // The agent keeps a speed of its own, so it has to be given the raised motor speed.
    if (engine::NavMeshAgent* agent = input ? input->agent() : nullptr) {
        agent->SetSpeed(motor->speed);
    }
    motor->rollRate *= 1.0f - c;
}

// Readies the fighter for a life. A revive keeps energy, level, weapons and rage; otherwise they
// go back to level 1 with one weapon and no rage.
void CharacterAnimator::Begin(bool revive) {
    gameObject().SetActive(true);
    info->isDead = false;
    // Zero lets the next attack start at once, and -1 drops a throw still pending from the life
    // before.
    attackAnimTime = 0.0f;
    attackEventTime = -1.0f;
    if (!revive) {
        currentEnergy = 0;
        info->level = 1;
        bullet = 1;
        DeactivateRage();
        currentRage = 0.0f;
    }
    if (hud) {
        hud->UpdateLevel(info->level);
    }
    engine::Animator* anim = model->animator;
    anim->SetLayerWeight(1, 1.0f);
    anim->SetBool("Armed", true);
    anim->Play("Armed", 0, 0.0f);

    engine::NavMeshAgent* agent = input->agent();
    if (isPlayer) {
        if (online) {
            body->SetActive(true);
        } else {
            // Offline, the player's hit body stays hidden for the first 0.3 seconds, and shots
            // cannot hit it until BodyEnabled shows it.
            BodyDisabled();
        }
        // A player's fighter run by a bot moves with the capsule and agent, not the character
        // controller.
        if (isBot) {
            EnableMovementBody(true);
            if (agent) {
                agent->updatePosition = true;
                agent->updateRotation = true;
            }
        } else {
            controller->SetEnabled(true);
            if (FighterScreen* screen = ScreenOf(*this)) {
                screen->InitLevel(info->level, currentEnergy);
                screen->InitBullet(info->level, bullet);
            }
        }
    } else {
        body->SetActive(true);
        EnableMovementBody(true);
        if (!online && agent) {
            agent->updatePosition = true;
            agent->updateRotation = true;
        }
    }
    // Online, a copy of another peer's fighter does not get its motor or this component switched
    // on here.
    if (!online || isPlayer) {
        motor->SetEnabled(true);
        SetEnabled(true);
    }
    for (engine::GameObject* marker :
         {model->hitHeadFront, model->hitHeadBack, model->hitBodyFront, model->hitBodyBack}) {
        marker->SetActive(false);
    }
    model->attackRoot->SetActive(true);
    Reload();
}

void CharacterAnimator::OnlineSpawn(engine::Vec3 pos, engine::Quat rot) {
    // On a copy the respawn can overtake the fall (the death comes from the host, the respawn from the owner); the
    // fall's end would then hide the fighter that stands again, until its next respawn.
    if (IsRoutineRunning("DeadRoutine")) {
        StopRoutine("DeadRoutine");
        item->SetActive(false);
    }
    // Placed before Begin activates the object and its bodies, so they come up at the spawn point.
    xform->SetPositionAndRotation(pos, rot);
    Begin(false);
}

void CharacterAnimator::EnableMovementBody(bool on) {
    if (collider) {
        collider->SetEnabled(on);
    }
}

void CharacterAnimator::BodyDisabled() {
    body->SetActive(false);
    Invoke("BodyEnabled", 0.3f, [this] { BodyEnabled(); });
}

void CharacterAnimator::BodyEnabled() {
    body->SetActive(true);
}

bool CharacterAnimator::OnlineHost() const {
    return online && engine::Network::isMasterClient();
}

bool CharacterAnimator::OnlineNotHost() const {
    return online && !engine::Network::isMasterClient();
}

void CharacterAnimator::Send(std::string_view method, engine::RpcTarget target,
                             std::initializer_list<engine::NetValue> args) {
    if (online && view) {
        view->RPC(method, target, args);
    }
}

// Returns whether the energy was taken: a peer that is not the host and a fighter at the top level
// refuse it, while a tutorial fighter accepts it without any change.
bool CharacterAnimator::AddEnergy(int32_t energy) {
    if (OnlineNotHost()) {
        return false;
    }
    if (isTutorial) {
        return true;
    }
    if (info->level >= maxLevel) {
        return false;
    }
    // The bonus is floored in single precision, as the energy table is balanced on it.
    const int32_t bonus = int32_t(std::floor(float(energy) * 0.1f * float(energyLevel)));
    const int32_t total = energy + bonus + currentEnergy;
    currentEnergy = total;
    // Each full 100 is a level and the rest carries over: 90 held plus 15 gained with a bonus of 3
    // makes 108, so one level up and 8 left.
    info->level += total / 100;
    if (info->level < maxLevel) {
        currentEnergy = total % 100;
    } else {
        // At the top level the surplus is dropped and the bar stays full at 100.
        info->level = maxLevel;
        currentEnergy = 100;
    }
    const bool up = total >= 100;
    effects::Feedback::Follow(up ? effects::kLevelUp : effects::kEnergyCollected, *xform);
    engine::EventLog::Emit("energy",
                           {{"who", info->name}, {"gain", energy}, {"level", info->level}, {"energy", currentEnergy}});
    if (IsLocalPlayer()) {
        if (FighterScreen* screen = ScreenOf(*this)) {
            screen->UpdateLevel(info->level, currentEnergy);
        }
        PlayEnergySound(up);
    }
    if (up && hud) {
        hud->UpdateLevel(info->level);
    }
    if (OnlineHost()) {
        // Sends the resulting level and energy, not the gain, so the receivers copy the host's
        // values without computing the bonus themselves.
        Send("EnergyOnline", engine::RpcTarget::Others, {info->level, currentEnergy, up});
    }
    return true;
}

void CharacterAnimator::PlayEnergySound(bool up) {
    if (up) {
        PlayMatchSound(&FighterSounds::level, 1.0f);
    } else {
        PlayMatchSound(&FighterSounds::energy, 0.7f);
    }
}

// The member pointer picks which of the match's sounds to play; a missing match, audio source or
// clip means silence.
void CharacterAnimator::PlayMatchSound(const engine::AudioClip* FighterSounds::*clip, float volume) {
    const FighterMatch* match = MatchOf(*this);
    if (!match || !model->audioSource) {
        return;
    }
    if (const engine::AudioClip* sound = match->Sounds().*clip) {
        model->audioSource->PlayOneShot(sound, volume);
    }
}

void CharacterAnimator::EnergyOnline(int32_t level, int32_t energy, bool up, const engine::NetMessageInfo& msg) {
    (void)msg; // the room logic stores the one-way delay when it dispatches timed calls
    info->level = level;
    currentEnergy = energy;
    effects::Feedback::Follow(up ? effects::kLevelUp : effects::kEnergyCollected, *xform);
    if (IsLocalPlayer()) {
        if (FighterScreen* screen = ScreenOf(*this)) {
            screen->UpdateLevel(level, energy);
        }
        PlayEnergySound(up);
    }
    if (up && hud) {
        hud->UpdateLevel(info->level);
    }
}

void CharacterAnimator::Update() {
    controllerSpeed = input->GetSpeed();
    model->animator->SetFloat("Speed", controllerSpeed * 0.25f);
    // A raging fighter can attack with no weapons left.
    if (bullet > 0 || isRage) {
        AttackStep(engine::Time::time());
    }
    RageStep(engine::Time::deltaTime());
}

void CharacterAnimator::LateUpdate() {
    if (IsLocalPlayer()) {
        if (FighterScreen* screen = ScreenOf(*this)) {
            screen->UpdateRage(currentRage, isRage);
        }
    }
}

} // namespace fighter
