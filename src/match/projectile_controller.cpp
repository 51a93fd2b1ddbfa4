#include "match/projectile_controller.h"

#include "effects/feedback.h"
#include "fighter/character_animator.h"
#include "match/game_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigidbody.h"

namespace match {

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
    if (!isHost) {
        Hide();
        return;
    }
    if (other.gameObject().layer() == engine::Layer::kHitZone) {
        auto* victim = parent ? parent->gameObject().GetComponent<fighter::CharacterAnimator>() : nullptr;
        if (victim) {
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
