/*
 * Takes a pooled orb through throw, rest and flight to its collector, and lets BodyItem give a
 * pickup on touch. OnSpawned throws the orb, a trigger that is no fighter freezes it, and a
 * fighter whose AddEnergy accepts the value makes Update steer it for flyTime. OnDespawned resets
 * the switches that rest and flight changed, because the pool hands the same object out again.
 */
#include "match/energy_physics_controller.h"

#include "fighter/character_animator.h"
#include "match/game_manager.h"
#include "match/item_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigidbody.h"

#include <cmath>

namespace match {

using engine::Vec3;

void EnergyPhysicsController::Awake() {
    body = GetComponent<engine::Collider>();
    xform = &transform();
    rb = GetComponent<engine::Rigidbody>();
    HoldUpdates(true); // until it flies to the fighter who took it
}

void EnergyPhysicsController::OnSpawned() {
    GameManager* gm = GameManager::Instance;
    gm->energyCount += 1;
    gm->Despawn(*xform, lifeTime);
    const Vec3 angles = engine::EulerAngles(xform->rotation());
    // Turning the heading by up to 40 degrees either way makes orbs from one spot fan out. It must
    // come before the velocity, which follows the new forward.
    xform->SetRotation(engine::Euler(angles.x, angles.y + engine::Random::Range(-40.0f, 40.0f), angles.z));
    rb->velocity = (xform->forward() + 0.4f * engine::kUp) * 4.0f;
}

void EnergyPhysicsController::OnDespawned() {
    GameManager::Instance->energyCount -= 1;
    body->SetEnabled(true);
    target = nullptr;
    HoldUpdates(true);
    rb->isKinematic = false;
    rb->useGravity = true;
    // Without this a reused orb would still be on the resting layer while in the air.
    gameObject().SetLayer(engine::Layer::kDefault);
}

void EnergyPhysicsController::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().layer() != engine::Layer::kFighter) {
        // Anything but a fighter is where the orb comes to rest.
        rb->isKinematic = true;
        rb->useGravity = false;
        rb->velocity = Vec3(0.0f);
        gameObject().SetLayer(engine::Layer::kRestingOrb);
        return;
    }
    fighter::CharacterAnimator* fighter = FighterOf(other);
    // A fighter that refuses the energy leaves the orb as it was, free for a later touch.
    if (!fighter || !fighter->AddEnergy(value)) {
        return;
    }
    // Switched off so that nobody else can collect the orb during its flight.
    body->SetEnabled(false);
    target = &fighter->transform();
    HoldUpdates(false);
    // Fixed at the moment of pickup: 2 units away with a flyTime of 0.5 gives 4 units a second,
    // however the fighter moves afterwards.
    speed = std::sqrt(engine::SqrMagnitude(target->position() - xform->position())) / flyTime;
    GameManager::Instance->Despawn(*xform, flyTime);
}

void EnergyPhysicsController::Update() {
    if (!target) {
        return;
    }
    const Vec3 aim = target->position() + engine::kUp;
    xform->SetPosition(xform->position() +
                       engine::SafeNormalize(aim - xform->position()) * speed * engine::Time::deltaTime());
}

void BodyItem::Awake() {
    body = GetComponent<engine::Collider>();
    xform = &transform();
}

void BodyItem::OnTriggerEnter(engine::Collider& other) {
    fighter::CharacterAnimator* fighter = FighterOf(other);
    if (fighter && fighter->Pickup()) {
        gameObject().SetActive(false);
    }
}

} // namespace match
