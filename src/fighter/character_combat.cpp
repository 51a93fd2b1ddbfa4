// The fighter's ammunition, attack cycle, shot, dodge warning and rage.
#include "effects/camera_effect.h"
#include "effects/feedback.h"
#include "fighter/bot_brain.h"
#include "fighter/character_animator.h"
#include "fighter/character_input.h"
#include "fighter/character_motor.h"
#include "fighter/fighter_match.h"
#include "fighter/fighter_screen.h"
#include "fighter/player_model.h"
#include "fighter/shot_trace.h"
#include "match/player_info.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/event_log.h"
#include "platform/core/world.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"
#include "platform/ui/bar.h"

#include <algorithm>

namespace fighter {

using engine::Vec3;

namespace {

// A shot copy is never shown further along than this many seconds of its flight (a stalled link).
constexpr float kMostLead = 0.6f;

} // namespace

// ---- Ammunition ----

bool CharacterAnimator::Pickup() {
    // When OnlineNotHost() holds, the pickup is refused here. Such a peer gets its new count
    // through PickupOnline, so a bullet is added in one place and then passed on.
    if (OnlineNotHost()) {
        return false;
    }
    // Ammunition is capped by info->level: at level 3 a fighter holding 3 bullets is refused. The
    // tutorial flag is tested first, so a tutorial fighter has no cap and info is not read for it.
    if (!isTutorial && bullet >= info->level) {
        return false;
    }
    bullet += 1;
    PickupDisplay();
    if (info) {
        engine::EventLog::Emit("pickup", {{"who", info->name}, {"bullet", bullet}});
    }
    // The message carries the new total, not an increment, so a copy whose count has drifted is
    // set right by the next pickup.
    if (OnlineHost()) {
        Send("PickupOnline", engine::RpcTarget::Others, {bullet});
    }
    return true;
}

void CharacterAnimator::PickupOnline(int32_t bullets, const engine::NetMessageInfo&) {
    bullet = bullets;
    PickupDisplay();
}

void CharacterAnimator::PickupDisplay() {
    effects::Feedback::Play(world(), effects::kWeaponPickup, xform->position(), xform->rotation());
    if (IsLocalPlayer()) {
        if (FighterScreen* screen = ScreenOf(*this)) {
            screen->AddBullet(bullet);
        }
    }
    // The Pick clip shares animator layer 1 with Attack. While a throw is pending (attackEventTime
    // is not -1) it is left out, because it would replace the running attack clip.
    if (attackEventTime == -1.0f) {
        model->animator->CrossFade("Pick", 0.1f, 1);
    }
    model->animator->SetBool("Armed", true);
    model->attackRoot->SetActive(true);
    model->reloadRoot->SetActive(bullet > 1);
}

// Called just after a throw. A fighter that was refused an item at its cap can therefore try again
// now that a bullet may have been spent. Only the first collider found is tried, so one throw
// leads to at most one pickup.
void CharacterAnimator::FindNearbyItem() {
    const auto hits = engine::Physics::OverlapSphere(xform->position() + Vec3(0.0f, 0.3f, 0.0f), 0.3f,
                                                     engine::LayerMask(engine::Layer::kItem));
    if (hits.empty()) {
        return;
    }
    if (auto* pickup = hits.front()->GetComponent<WeaponPickup>()) {
        engine::Collider* mover = IsLocalPlayer() ? static_cast<engine::Collider*>(controller) : collider;
        if (mover) {
            pickup->Pickup(*mover);
        }
    }
}

// ---- Attack cycle ----

void CharacterAnimator::AttackStep(float now) {
    // Two timers drive the cycle. attackAnimTime is the earliest start of the next attack, or -1
    // while a throw is pending; attackEventTime is the moment the shot leaves, or -1 when none is
    // pending. With attackDelay 0.3, attackRate 1.0 and no ping, a press at 10.0 throws at 10.3
    // and allows the next press at 11.0.
    if (input->GetAttackDown() && !motor->IsRolling() && now >= attackAnimTime && attackAnimTime != -1.0f) {
        model->animator->CrossFade("Attack", 0.2f, 1);
        attackAnimTime = -1.0f;
        attackEventTime = now + attackDelay;
        if (online && isPlayer) {
            // Twice the one-way delay estimates the round trip to the host. Capping it at
            // attackDelay keeps the throw from being scheduled before now, and keeps the remaining
            // time in AttackAnim from going negative.
            ping = std::clamp(2.0f * engine::Network::oneWayDelay(), 0.0f, attackDelay);
            Send("AttackAnim", engine::RpcTarget::Others, {ping});
            if (!engine::Network::isMasterClient()) {
                // Off the host the throw is released one round trip early, so the host's answer,
                // which launches the visible shot here, arrives about when the full attackDelay
                // has passed.
                attackEventTime -= ping;
            }
        }
    }
    if (attackEventTime != -1.0f && now >= attackEventTime) {
        attackEventTime = -1.0f;
        // Adding ping undoes the early release. With delay 0.3, rate 1.0 and ping 0.1 off the
        // host, a press at 10.0 throws at 10.2 and the next attack is allowed at 10.2 + 1.0 - 0.3
        // + 0.1 = 11.0, as without lag.
        attackAnimTime = now + attackRate - attackDelay + ping;
        if (online && isPlayer) {
            shot_trace::Throw(*this, attackPos->position(), xform->rotation());
        }
        // Offline or on the host the shot is resolved at once, with lag 0 because the pose is read
        // here. Elsewhere a player's fighter spends its bullet and asks the host, while any other
        // fighter only has its timers advanced.
        if (!online || engine::Network::isMasterClient()) {
            if (!isRage) {
                bullet -= 1;
            }
            AttackEventHandle(controllerSpeed, attackPos->position(), xform->rotation(), 0.0f);
        } else if (isPlayer) {
            if (!isRage) {
                bullet -= 1;
            }
            // Remembers when this throw left, so that AttackOnline can pair the host's answer with
            // it. The bullet is spent before the send because the count in the message replaces
            // the host's own.
            throwsInFlight.push_back(engine::Network::time());
            Send("EventOnline", engine::RpcTarget::MasterClient,
                 {bullet, controllerSpeed, attackPos->position(), xform->rotation()});
        }
    }
}

// Plays the attack on the copies. The host also speeds the clip up to fit the shortened wait:
// delay 0.3 and lead 0.1 leave 0.2, so the speed is 1.5. A lead equal to the delay would divide by
// zero, so 0.02 stands in and the result is held at 3.
void CharacterAnimator::AttackAnim(float lead) {
    if (engine::Network::isMasterClient()) {
        float d = attackDelay - lead;
        if (d == 0.0f) {
            d = 0.02f;
        }
        model->animator->SetFloat("AttackSpeed", std::clamp(attackDelay / d, 1.0f, 3.0f));
    }
    model->animator->CrossFade("Attack", 0.2f, 1);
}

// Reads bullet after the throw has been paid for, so callers must update the count first. The
// attack point stays hidden until Reload or AttackEnd shows it again.
void CharacterAnimator::ShowAfterThrow() {
    if (bullet == 0) {
        model->attackRoot->SetActive(false);
    }
    model->animator->SetBool("Reload", bullet != 0);
    model->attackPoint->SetActive(false);
}

void CharacterAnimator::ShowBulletThrown() {
    if (IsLocalPlayer() && !isRage) {
        if (FighterScreen* screen = ScreenOf(*this)) {
            screen->RemoveBullet(bullet);
        }
    }
}

// The thrower's movement speed is added to the forward part only, and projectileVertSpeed is a
// fraction of projectileSpeed. With projectile speed 10, movement 4 and fraction 0.1 the shot
// flies 14 forward and 1 up. `host` is true for the resolving peer's shot and false for a shown
// copy.
void CharacterAnimator::LaunchProjectile(Vec3 pos, engine::Quat rot, float moveSpeed, bool host) {
    FighterMatch* match = MatchOf(*this);
    if (!match) {
        return;
    }
    engine::Transform& shot = match->SpawnProjectile(pos, rot);
    const Vec3 velocity =
        shot.forward() * (projectileSpeed + moveSpeed) + engine::kUp * projectileVertSpeed * projectileSpeed;
    if (auto* projectile = shot.gameObject().GetComponent<ThrownWeapon>()) {
        projectile->Init(this, isRage, velocity, host);
    }
}

// Resolves a throw offline or on the host; the caller has already settled the bullet count.
// FindNearbyItem runs before ShowAfterThrow and before the send, so a bullet gained there is
// included in both the display and the count the other peers receive.
void CharacterAnimator::AttackEventHandle(float moveSpeed, Vec3 pos, engine::Quat rot, float lag) {
    if (IsLocalPlayer()) {
        ShowBulletThrown();
    } else if (!isPlayer && bullet == 0 && ai) {
        ai->NoItem();
    }
    engine::EventLog::Emit("shot", {{"who", info->name}, {"rage", isRage}});
    FindNearbyItem();
    ShowAfterThrow();

    // The shot flies the thrower's aim: on the host a copy's own facing trails its owner's by the stream's delay.
    Vec3 offset(0.0f);
    // Starts the shot where it would be after the message's travel time: lag 0.1 at a total speed
    // of 14 moves it 1.4 units forward. The vertical part of the velocity is not applied to this
    // offset.
    if (lag > 0.0f) {
        offset = engine::Forward(rot) * lag * (projectileSpeed + moveSpeed);
    }
    LaunchProjectile(pos + offset, rot, moveSpeed, true);
    if (online) {
        shot_trace::HostShot(*this, pos, pos + offset, rot, lag, projectileSpeed + moveSpeed);
        // Sends the original position, not the advanced one, because each receiver adds its own
        // lead in AttackOnline. The return leaves the dodge warning below to offline games.
        Send("AttackOnline", engine::RpcTarget::Others, {moveSpeed, pos, rot, bullet});
        return;
    }
    // Bots ahead of the throw get a chance to dodge.
    const Vec3 here = xform->position();
    const Vec3 facing = xform->forward();
    for (engine::Collider* zone :
         engine::Physics::OverlapSphere(here, 8.0f, engine::LayerMask(engine::Layer::kHitZone))) {
        // The hit zone is a child of its fighter, so the fighter is looked up on the zone's
        // parent. The thrower's own zone is passed over.
        engine::Transform* root = zone->transform().parent();
        if (!root || root == xform) {
            continue;
        }
        auto* other = root->gameObject().GetComponent<CharacterAnimator>();
        if (other && other->ai && glm::dot(facing, root->position() - here) > 0.7f) {
            other->ai->Evade();
        }
    }
}

// Receives a client's throw on the host. The client has already spent the bullet, so its count is
// taken over, not reduced again, and the time since sending becomes the lag that moves the shot
// forward.
void CharacterAnimator::EventOnline(int32_t bullets, float moveSpeed, Vec3 pos, engine::Quat rot,
                                    const engine::NetMessageInfo& msg) {
    bullet = bullets;
    AttackEventHandle(moveSpeed, pos, rot, float(engine::Network::time() - msg.sentServerTime));
}

// Shows a shot the host has resolved. The count is set first, since both display calls read it.
void CharacterAnimator::AttackOnline(float moveSpeed, Vec3 pos, engine::Quat rot, int32_t bullets,
                                     const engine::NetMessageInfo& msg) {
    bullet = bullets;
    ShowBulletThrown();
    ShowAfterThrow();
    // The copy is shown where the shot flies by now: on the thrower's own peer from the moment it threw (its calls
    // come back in the order they went), elsewhere at least from the moment the host sent it.
    const double now = engine::Network::time();
    double since = now - msg.sentServerTime;
    // A throw the host never answered (it left meanwhile) is not this shot's.
    while (!throwsInFlight.empty() && now - throwsInFlight.front() > kMostLead) {
        throwsInFlight.pop_front();
    }
    // The oldest remaining entry belongs to this answer. For a throw at 5.0, answered by the host
    // at 5.1 and received at 5.2, the lead is 0.2 instead of 0.1. With no entry left, the host's
    // sending time is used.
    if (isPlayer && !throwsInFlight.empty()) {
        since = now - throwsInFlight.front();
        throwsInFlight.pop_front();
    }
    // The lower bound covers a sending time that appears to lie ahead of the local network clock.
    const float lead = std::clamp(float(since), 0.0f, kMostLead);
    LaunchProjectile(pos + engine::Forward(rot) * lead * (projectileSpeed + moveSpeed), rot, moveSpeed, false);
}

// ---- Hooks ----

void CharacterAnimator::AttackStart() {
    if (bullet <= 1) {
        model->reloadRoot->SetActive(false);
    }
}

void CharacterAnimator::Reload() {
    model->attackPoint->SetActive(true);
    model->reloadRoot->SetActive(bullet > 1);
}

void CharacterAnimator::AttackEnd() {
    model->attackPoint->SetActive(true);
    if (bullet == 0) {
        model->animator->SetBool("Armed", false);
    }
}

void CharacterAnimator::Grunt() {
    if (IsLocalPlayer() || isTutorial) {
        model->GruntSound();
    }
}

void CharacterAnimator::Pick() {
    if (!(IsLocalPlayer() || isTutorial)) {
        return;
    }
    PlayMatchSound(&FighterSounds::item, 1.0f);
}

// ---- Rage ----

void CharacterAnimator::AddRage() {
    if (isRage) {
        return;
    }
    currentRage += rageAdd;
    // Holding the meter at exactly 1 makes each rage start from the same level: 0.9 plus a rageAdd
    // of 0.4 still gives 1.0, and a rageFullSpeed of 0.5 per second then empties it in two
    // seconds.
    if (currentRage >= 1.0f) {
        currentRage = 1.0f;
        ActivateRage();
        Send("RageOn", engine::RpcTarget::Others, {});
    }
}

// The old burn effect is stopped before a new one starts, so switching on twice does not leave two
// running. Once rage ends, the weapon display falls back to the bullet count.
void CharacterAnimator::RageLook(bool on) {
    effects::Feedback::Stop(world(), rageEffect);
    if (on) {
        effects::Feedback::Follow(effects::kRageStart, *xform);
        rageEffect = effects::Feedback::Follow(effects::kRageBurn, *xform);
    }
    if (engine::MeshRenderer* renderer = model->render) {
        engine::Material* first = renderer->materials.empty() ? nullptr : renderer->materials.front();
        // Rebuilds the list from its first material, so repeated calls cannot stack rageMat.
        renderer->materials.clear();
        renderer->materials.push_back(first);
        if (on) {
            renderer->materials.push_back(rageMat);
        }
    }
    if (hud) {
        hud->SetRed(on);
    }
    model->animator->SetBool("Armed", on || bullet > 0);
    model->attackRoot->SetActive(on || bullet > 0);
    model->reloadRoot->SetActive(on || bullet > 1);
}

// The local player's screen and camera follow its rage.
void CharacterAnimator::ShowRageOnScreen(bool on) {
    if (!IsLocalPlayer()) {
        return;
    }
    if (FighterScreen* screen = ScreenOf(*this)) {
        screen->SetRageFull(on);
    }
    if (effects::CameraEffect* effect = effects::CameraEffect::Instance) {
        effect->Rage(on);
    }
}

void CharacterAnimator::ActivateRage() {
    isRage = true;
    if (info) {
        engine::EventLog::Emit("rage", {{"who", info->name}, {"on", true}});
    }
    ShowRageOnScreen(true);
    RageLook(true);
    // The tutorial's demo fighters rage in silence.
    if (!isTutorial) {
        PlayMatchSound(&FighterSounds::rage, 1.0f);
    }
}

void CharacterAnimator::DeactivateRage() {
    // The event is logged only if rage was really on; the resets below it run either way.
    if (isRage && info) {
        engine::EventLog::Emit("rage", {{"who", info->name}, {"on", false}});
    }
    isRage = false;
    ShowRageOnScreen(false);
    RageLook(false);
}

// Changes look and sound only; isRage and the meter are left as they are on this peer.
void CharacterAnimator::RageOn() {
    RageLook(true);
    PlayMatchSound(&FighterSounds::rage, 1.0f);
}

void CharacterAnimator::RageOff() {
    RageLook(false);
}

void CharacterAnimator::RageStep(float dt) {
    if (currentRage <= 0.0f) {
        return;
    }
    // During rage the meter drains at rageFullSpeed, and reaching 0 ends the rage. Outside it, a
    // partly filled meter fades at rageSpeed, so kills must come close enough together to fill it.
    if (isRage) {
        currentRage -= rageFullSpeed * dt;
        if (currentRage <= 0.0f) {
            currentRage = 0.0f;
            DeactivateRage();
            if (online && isPlayer) {
                Send("RageOff", engine::RpcTarget::Others, {});
            }
        }
    } else {
        currentRage = std::max(0.0f, currentRage - rageSpeed * dt);
    }
}

void CharacterAnimator::Roll() {
    model->animator->SetTrigger("Roll");
    effects::Feedback::Follow(effects::kRollDust, *xform);
    if (online && isPlayer) {
        Send("RollOnline", engine::RpcTarget::Others, {});
    }
}

// Repeats the visuals of Roll without sending, since calling Roll itself could send the message on
// again.
void CharacterAnimator::RollOnline() {
    model->animator->SetTrigger("Roll");
    effects::Feedback::Follow(effects::kRollDust, *xform);
}

} // namespace fighter
