#include "match/projectile_controller.h"

#include "effects/feedback.h"
#include "fighter/character_animator.h"
#include "match/game_manager.h"
#include "match/player_info.h"
#include "platform/audio/audio_source.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/net/network.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigidbody.h"

namespace match {
namespace {

void TraceHit(const char* ev, const fighter::CharacterAnimator& thrower, const fighter::CharacterAnimator& victim) {
    engine::EventLog::Emit(
        ev, {{"pid", thrower.info->pid}, {"victim", victim.info->pid}, {"service", engine::Network::time()}});
}

} // namespace

void ProjectileController::Awake() {
    xform = &transform();
    rb = GetComponent<engine::Rigidbody>();
    audioSource = GetComponent<engine::AudioSource>();
}

void ProjectileController::Init(fighter::CharacterAnimator* thrower, bool rage, engine::Vec3 velocity, bool host) {
    rb->velocity = velocity;
    isRage = rage;
    character = thrower;
    isHost = host;
    effects::Feedback::Stop(world(), trail);
    trail = effects::Feedback::Follow(rage ? effects::kRageTrail : effects::kWeaponTrail, *xform);
}

void ProjectileController::OnSpawned() {
    isRage = false;
    rb->isKinematic = false;
    if (head) {
        head->SetActive(true);
    }
    if (audioSource && axeClip) {
        audioSource->PlayOneShot(axeClip, 1.0f);
    }
}

void ProjectileController::OnTriggerEnter(engine::Collider& other) {
    fighter::CharacterAnimator* thrower = character.Get();
    if (!thrower) {
        return; // hidden, not thrown yet, or its thrower has left the room
    }
    engine::Transform* parent = other.transform().parent();
    if (parent == thrower->xform) {
        return; // a fighter's throw never hits its own hit zones
    }
    const bool hitZone = other.gameObject().layer() == engine::Layer::kHitZone;
    auto* victim = hitZone && parent ? parent->gameObject().GetComponent<fighter::CharacterAnimator>() : nullptr;
    if (!isHost) {
        // A copy of another peer's shot: what this screen showed it hit, for pairing with the host's hits.
        if (victim && victim->info && !victim->info->isDead) {
            TraceHit("online_seen_hit", *thrower, *victim);
        }
        Hide();
        return;
    }
    if (hitZone) {
        if (victim) {
            if (thrower->online) {
                TraceHit("online_hit", *thrower, *victim);
            }
            const float dir = glm::dot(xform->forward(), parent->forward());
            const float height = xform->position().y - other.transform().position().y;
            victim->ApplyDamage(*thrower, dir, height, xform->forward());
        }
        Hide();
        return;
    }
    if (!isRage) {
        GameManager::Instance->SpawnPlayerItem(xform->position(), xform->rotation());
    }
    if (audioSource && impactClip) {
        audioSource->PlayOneShot(impactClip, 0.5f);
    }
    Hide();
}

void ProjectileController::Hide() {
    character = {};
    effects::Feedback::Stop(world(), trail);
    if (head) {
        head->SetActive(false);
    }
    rb->isKinematic = true;
    GameManager::Instance->Despawn(*xform, 0.3f);
}

} // namespace match
