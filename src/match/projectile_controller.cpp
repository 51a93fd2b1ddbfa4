#include "match/projectile_controller.h"

#include "effects/feedback.h"
#include "fighter/character_animator.h"
#include "match/game_manager.h"
#include "match/player_info.h"
#include "match/pose_trail.h"
#include "platform/audio/audio_source.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/net/network.h"
#include "platform/net/transform_view.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigidbody.h"

#include <algorithm>

namespace match {
namespace {

// The hit zones of a fighter as the rewound check sees them, widened by the projectile's own radius (0.25): the
// torso's radius, and the feet of the torso to the top of the head, units from the fighter's root.
constexpr float kReach = 0.36f + 0.25f;
constexpr float kLowest = 0.15f - 0.25f;
constexpr float kHighest = 1.83f + 0.25f;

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
    // The thrower is another peer's copy here: it aimed at the copies of this peer's fighters, shown as far behind as
    // this peer shows its copy (the link is the same both ways).
    const auto* stream = thrower && thrower->online && host && !thrower->isPlayer
                             ? dynamic_cast<const engine::TransformView*>(thrower->transformView)
                             : nullptr;
    rewind = stream ? stream->interpolationDelay : 0.0f;
    m_last = xform->position();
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
        if (victim && rewind > 0.0f && victim->isPlayer) {
            return; // this peer's own fighter: judged where it stood on the thrower's screen, in Update
        }
        if (victim) {
            Strike(*victim, xform->position().y - other.transform().position().y);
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

void ProjectileController::Strike(fighter::CharacterAnimator& victim, float height) {
    fighter::CharacterAnimator& thrower = *character.Get();
    if (thrower.online) {
        TraceHit("online_hit", thrower, victim);
    }
    const float dir = glm::dot(xform->forward(), victim.xform->forward());
    victim.ApplyDamage(thrower, dir, height, xform->forward());
}

void ProjectileController::Update() {
    fighter::CharacterAnimator* thrower = character.Get();
    if (rewind <= 0.0f || !thrower || !GameManager::Instance) {
        return;
    }
    const engine::Vec3 from = m_last;
    const engine::Vec3 to = xform->position();
    m_last = to;
    const engine::Vec3 step(to.x - from.x, 0.0f, to.z - from.z);
    const float length2 = engine::SqrMagnitude(step);
    const double then = world().time() - double(rewind);
    for (const auto& record : GameManager::Instance->playerList) {
        fighter::CharacterAnimator* f = record->character.Get();
        if (!f || f == thrower || !f->isPlayer || record->isDead || !f->gameObject().activeInHierarchy() ||
            !f->body->activeSelf()) {
            continue;
        }
        const auto* trail = f->GetComponent<PoseTrail>();
        if (!trail) {
            continue;
        }
        // The nearest point of this frame's flight to the fighter's upright axis as it stood then.
        const engine::Vec3 at = trail->At(then);
        const engine::Vec3 off(at.x - from.x, 0.0f, at.z - from.z);
        const float s = length2 > 0.0f ? std::clamp(glm::dot(off, step) / length2, 0.0f, 1.0f) : 0.0f;
        const engine::Vec3 nearest = from + (to - from) * s;
        const engine::Vec3 apart(nearest.x - at.x, 0.0f, nearest.z - at.z);
        const float height = nearest.y - at.y;
        if (engine::SqrMagnitude(apart) <= kReach * kReach && height >= kLowest && height <= kHighest) {
            Strike(*f, height);
            Hide();
            return;
        }
    }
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
