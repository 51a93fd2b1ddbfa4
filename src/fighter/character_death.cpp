// A fighter's death, its death routine and the killer's credit.
#include "effects/camera_effect.h"
#include "effects/feedback.h"
#include "fighter/character_animator.h"
#include "fighter/character_input.h"
#include "fighter/character_motor.h"
#include "fighter/fighter_match.h"
#include "fighter/player_model.h"
#include "match/player_info.h"
#include "platform/anim/animator.h"
#include "platform/core/event_log.h"
#include "platform/core/world.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"

namespace fighter {

using engine::Vec3;

// Turns the hit's direction and height into a death clip and a struck part. A positive dir means a
// hit from behind, and the head begins above 1.2. For example, dir 0.9 at height 1.5 gives clip 1,
// part 1, while dir -0.2 at height 0.8 gives clip 2, part 4. A dir of exactly 0 counts as from the
// front.
void CharacterAnimator::DeathCodes(float dir, float height, int32_t& anim, int32_t& part) {
    const bool head = height > 1.2f;
    if (dir > 0.7f) {
        anim = 1;
    } else if (dir > 0.0f) {
        anim = 4;
    } else if (dir > -0.7f) {
        anim = 2;
    } else {
        anim = 3;
    }
    const bool fromBehind = dir > 0.0f;
    part = fromBehind ? (head ? 1 : 2) : (head ? 3 : 4);
}

engine::GameObject* CharacterAnimator::HitMarker(int32_t part) const {
    switch (part) {
    case 1:
        return model->hitHeadBack;
    case 2:
        return model->hitBodyBack;
    case 3:
        return model->hitHeadFront;
    default:
        return model->hitBodyFront;
    }
}

// The victim goes down: the hit marker of the struck part, the death animation, the movement body off
// (the local player's screen shakes) and the motor stopped. `agentStops`: the navigation agent stops
// driving the fighter too.
void CharacterAnimator::Fall(int32_t anim, int32_t part, bool agentStops) {
    // Only stores the marker. The callers show it after Fall, and DeadRoutine later uses its
    // active state to decide on the item drop.
    item = HitMarker(part);
    // Parts 1 and 2 were struck from behind, so the shot flew the way the victim faces.
    const engine::Quat shot = part <= 2 ? xform->rotation() : xform->rotation() * engine::Yaw(180.0f);
    effects::Feedback::Play(world(), effects::HitEffect(part), xform->position(), shot);
    effects::Feedback::Play(world(), effects::kDeath, xform->position(), xform->rotation());
    model->animator->CrossFade("Dead" + std::to_string(anim), 0.1f, 0);
    // Layer 1 carries the Attack and Pick clips; at weight 0 they no longer play over the death
    // clip on layer 0.
    model->animator->SetLayerWeight(1, 0.0f);
    if (!isPlayer || isBot) {
        EnableMovementBody(false);
        engine::NavMeshAgent* agent = input->agent();
        if (agentStops && agent) {
            agent->updatePosition = false;
            agent->updateRotation = false;
        }
    } else {
        controller->SetEnabled(false);
        if (effects::CameraEffect* effect = effects::CameraEffect::Instance) {
            effect->Shake();
        }
    }
    motor->SetEnabled(false);
}

void CharacterAnimator::ApplyDamage(CharacterAnimator& attacker, float dir, float height, Vec3 fwd) {
    int32_t anim = 0;
    int32_t part = 0;
    DeathCodes(dir, height, anim, part);
    if (!isTutorial) {
        if (online) {
            // Reset comes first so that it cannot undo the isDead flag set after it.
            info->Reset(true);
        }
        info->isDead = true;
        // Keeps one copy of the score as it stands after the reset, so the killer's reward and the
        // logged victim score come from the same number.
        const int32_t credited = info->score;
        attacker.Win(1, credited, info->name);
        engine::EventLog::Emit("kill", {{"killer", attacker.info->name},
                                        {"victim", info->name},
                                        {"dir", dir},
                                        {"height", height},
                                        {"anim", anim},
                                        {"part", part},
                                        {"killer_score", attacker.info->score},
                                        {"killer_kills", attacker.info->kills},
                                        {"victim_score", credited}});
    }
    // Offline every victim's agent is stopped; online only that of a victim for which isPlayer
    // holds.
    Fall(anim, part, !online || isPlayer);
    // Takes the hit body away from the fallen fighter.
    body->SetActive(false);
    FighterMatch* match = MatchOf(*this);
    if (match) {
        match->SpawnPlayerEnergy(xform->position() + engine::kUp * height, engine::LookRotation(fwd, engine::kUp), 3);
    }
    item->SetActive(true);
    SetEnabled(false);
    StartRoutine("DeadRoutine", DeadRoutine());
    // Sent last, with the codes already worked out, so the other peers play the same clip and
    // marker without judging the hit themselves.
    if (OnlineHost() && match) {
        Send("DamageOnline", engine::RpcTarget::Others, {anim, part, info->score, info->kills, match->MatchTime()});
    }
}

// Replays on a copy the death the host decided. The score and kills are written after Reset, which
// could otherwise overwrite them. The killer is not credited here; that arrives separately through
// WinOnline.
void CharacterAnimator::DamageOnline(int32_t anim, int32_t part, int32_t score, int32_t kills, int32_t mt,
                                     const engine::NetMessageInfo& msg) {
    FighterMatch* match = MatchOf(*this);
    info->Reset(true);
    info->isDead = true;
    info->score = score;
    info->kills = kills;
    if (match) {
        match->SetMatchTime(mt, msg.sentServerTime);
        match->UpdateLeaderboard();
    }
    Fall(anim, part, isPlayer);
    item->SetActive(true);
    SetEnabled(false);
    StartRoutine("DeadRoutine", DeadRoutine());
}

// Runs in steps after the fall: blood sound at once, death sound at 0.1 seconds, then drop, stone
// and respawn at about 2.1 seconds.
engine::Routine CharacterAnimator::DeadRoutine() {
    model->BloodSound();
    co_await engine::Wait(0.1f);
    model->DeathSound();
    co_await engine::Wait(2.0f);
    // Asked again after the wait: the match may have gone meanwhile.
    FighterMatch* match = MatchOf(*this);
    if (item->activeSelf()) {
        // Peers for which OnlineNotHost() holds only hide the marker. If they also spawned the
        // item, one death would ask for several drops.
        if (!OnlineNotHost() && match) {
            match->SpawnPlayerItem(xform->position() + xform->rotation() * Vec3(0.0f, 0.0f, 0.7f), xform->rotation());
        }
        item->SetActive(false);
    }
    // A tutorial fighter stops here: it leaves no stone, stays visible and is not respawned.
    if (isTutorial) {
        co_return;
    }
    if (match) {
        match->SpawnStone(xform->position(), xform->rotation());
    }
    // Hiding the root stops this routine at its next wait; the rest of this step still runs.
    gameObject().SetActive(false);
    // Online only the peer for which the victim is isPlayer asks for the respawn, so copies
    // elsewhere do not ask for it too.
    if (match && (!online || isPlayer)) {
        match->SpawnPlayer(*this);
    }
}

void CharacterAnimator::Win(int32_t enemyLevel, int32_t enemyScore, const std::string& enemyName) {
    (void)enemyLevel; // the victim passes 1; a kill is worth the same whatever its level
    AddEnergy(energyAdd);
    info->kills += 1;
    // Integer division gives a fifth of the victim's score, rounded toward zero, plus a fixed 200.
    // A victim with 1004 points is worth 400, and one with 0 is still worth 200.
    info->score += enemyScore / 5 + 200;
    // Online, a winner without isPlayer gains no rage here. The peer on which it has isPlayer set
    // adds the rage in WinOnline, so one kill is not counted twice.
    if (!online || isPlayer) {
        AddRage();
    }
    if (IsLocalPlayer()) {
        if (effects::CameraEffect* effect = effects::CameraEffect::Instance) {
            effect->ShakeOnce();
        }
    }
    if (FighterMatch* match = MatchOf(*this)) {
        match->KillCredited(*this, enemyName);
    }
    if (online) {
        Send("WinOnline", engine::RpcTarget::Others, {info->score, info->kills, info->name, enemyName});
    }
}

// Takes over the totals as sent instead of adding to them, so the copy ends up equal to the
// sender's record.
void CharacterAnimator::WinOnline(int32_t score, int32_t kills, const std::string& winner, const std::string& loser) {
    info->score = score;
    info->kills = kills;
    if (isPlayer) {
        AddRage();
    }
    if (FighterMatch* match = MatchOf(*this)) {
        match->KillShown(winner, loser, IsLocalPlayer());
    }
    if (IsLocalPlayer()) {
        if (effects::CameraEffect* effect = effects::CameraEffect::Instance) {
            effect->ShakeOnce();
        }
    }
}

} // namespace fighter
