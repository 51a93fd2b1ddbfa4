#pragma once

#include "fighter/fighter_match.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/graphics/particle_system.h"

namespace engine {
struct AudioClip;
class AudioSource;
class Collider;
class GameObject;
class Rigidbody;
class Transform;
} // namespace engine

namespace match {

/// A thrown weapon. The side that decides hits (offline every throw; online the room host's) passes a hit
/// on a fighter's hit zone to the victim and drops a missed weapon as a pickup; the others only show the
/// flight and vanish on the first contact.
class ProjectileController : public engine::Component, public fighter::ThrownWeapon {
public:
    bool isHost = false;
    engine::Transform* xform = nullptr;
    /// The thrower; none once hidden, and none once the thrower is gone (online a peer's fighter goes with it).
    engine::Ref<fighter::CharacterAnimator> character;
    bool isRage = false;                ///< a rage throw drops no weapon
    engine::GameObject* head = nullptr; ///< optional part shown while flying
    engine::Rigidbody* rb = nullptr;
    engine::AudioSource* audioSource = nullptr;
    const engine::AudioClip* impactClip = nullptr;
    const engine::AudioClip* axeClip = nullptr;
    engine::EmitterId trail; ///< the flight's trail, while it flies
    /// Online, on the room host, for a shot thrown on another peer: how far behind that peer's screen showed the
    /// host's own fighters (its copies' delay), seconds. The host's own fighters are hit where they stood then.
    float rewind = 0.0f;

    void Init(fighter::CharacterAnimator* thrower, bool rage, engine::Vec3 velocity, bool host) override;
    void Hide();

    void OnSpawned() override;
    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void Strike(fighter::CharacterAnimator& victim, float height);
    engine::Vec3 m_last{}; ///< where the last frame left it, for the rewound check
};

} // namespace match
