#pragma once

#include "fighter/fighter_match.h"
#include "platform/core/component.h"

#include <cstdint>

namespace engine {
class Collider;
class Transform;
} // namespace engine

namespace match {

/// What item pickups and energy orbs share: the match counter of their kind, the lifetime, and the fly-in
/// into the fighter that took them. Each life starts when the pool hands the pickup out and ends when it
/// goes back; every per-life value is reset on the way back.
class FlyingPickup : public engine::Component {
public:
    bool online = false; ///< created over the network by the room host
    float lifeTime = 30.0f;
    float flyTime = 0.5f;
    engine::Collider* body = nullptr;
    engine::Transform* xform = nullptr;
    float speed = 0.0f;
    engine::Transform* target = nullptr;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnSpawned() override;
    void OnDespawned() override;

    /// The match counter this kind keeps.
    virtual int32_t& Count() = 0;
    /// Where the fly-in aims, given the target.
    virtual float AimHeight() const { return 0.0f; }
    /// Starts the fly-in to `to` and the timed return that ends it.
    void FlyTo(engine::Transform& to);
};

/// A weapon lying on the map.
class ItemController : public FlyingPickup, public fighter::WeaponPickup {
public:
    /// A fighter's movement body touched the item: the fighter takes it if it can.
    void Pickup(engine::Collider& other) override;
    void OnTriggerEnter(engine::Collider& other) override { Pickup(other); }

protected:
    int32_t& Count() override;
};

/// An energy orb lying on the map.
class EnergyController : public FlyingPickup {
public:
    int32_t value = 8;
    void OnTriggerEnter(engine::Collider& other) override;

protected:
    int32_t& Count() override;
    float AimHeight() const override { return 1.0f; }
};

/// The fighter whose body the collider belongs to, or nullptr.
fighter::CharacterAnimator* FighterOf(engine::Collider& collider);

} // namespace match
