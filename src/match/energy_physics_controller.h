#pragma once

#include "platform/core/component.h"

#include <cstdint>

namespace engine {
class Collider;
class Rigidbody;
class Transform;
} // namespace engine

namespace match {

/// An energy orb thrown out of a dying fighter: it flies out, falls, comes to rest on the resting-orb
/// layer where bots look for orbs, and flies into whoever collects it, even before it lands.
class EnergyPhysicsController : public engine::Component {
public:
    float lifeTime = 30.0f;
    int32_t value = 8;
    float flyTime = 0.5f;
    engine::Collider* body = nullptr;
    engine::Transform* xform = nullptr;
    float speed = 0.0f;
    engine::Transform* target = nullptr;
    engine::Rigidbody* rb = nullptr;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnSpawned() override;
    void OnDespawned() override;

protected:
    void Awake() override;
    void Update() override;
};

/// A weapon pickup that belongs to another scene object instead of the pool: taking it hides that object.
class BodyItem : public engine::Component {
public:
    engine::Collider* body = nullptr;
    engine::Transform* xform = nullptr;

    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void Awake() override;
};

/// A level-design marker with no behaviour in play; editors draw it as a yellow sphere of `radius`.
class SpawnPosition : public engine::Component {
public:
    float radius = 5.0f;
    bool alwaysShow = false;
};

} // namespace match
