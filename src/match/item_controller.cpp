/*
 * Runs the pickups on the map until a fighter takes them. FlyingPickup holds the shared life
 * cycle: counting through Count(), the timed return to the pool and the flight to the collector.
 * ItemController and EnergyController supply the counter, kept in GameManager, and ask the fighter
 * whether it accepts. Offline a taken pickup flies and is then despawned; online it does not fly,
 * and the master client destroys it for every peer.
 */
#include "match/item_controller.h"

#include "fighter/character_animator.h"
#include "fighter/player_model.h"
#include "match/game_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/net/network.h"
#include "platform/physics/collider.h"

#include <cmath>

namespace match {

using engine::Vec3;

// The collider may sit on a child of the fighter, so the search goes up the hierarchy. Callers
// must expect null for anything else.
fighter::CharacterAnimator* FighterOf(engine::Collider& collider) {
    return collider.GetComponentInParent<fighter::CharacterAnimator>();
}

void FlyingPickup::Awake() {
    body = GetComponent<engine::Collider>();
    xform = &transform();
    // Dozens lie on the map at a time; only the one flying to a fighter has anything to do each frame.
    HoldUpdates(true);
}

void FlyingPickup::Start() {
    // Network-created pickups never come from the pool, so they count themselves here.
    if (online) {
        Count() += 1;
    }
}

void FlyingPickup::OnSpawned() {
    Count() += 1;
    GameManager::Instance->Despawn(*xform, lifeTime);
}

void FlyingPickup::OnDespawned() {
    Count() -= 1;
    if (body) {
        // Undoes FlyTo; otherwise a pickup reused from the pool could not be touched.
        body->SetEnabled(true);
    }
    target = nullptr;
    HoldUpdates(true);
}

void FlyingPickup::FlyTo(engine::Transform& to) {
    if (body) {
        body->SetEnabled(false);
    }
    target = &to;
    HoldUpdates(false);
    // The speed is set once, from the distance at pickup, and needs a flyTime above zero: 3 units
    // in 0.5 seconds gives 6 units a second.
    speed = std::sqrt(engine::SqrMagnitude(to.position() - xform->position())) / flyTime;
    GameManager::Instance->Despawn(*xform, flyTime);
}

void FlyingPickup::Update() {
    if (!target) {
        return;
    }
    const Vec3 aim = target->position() + engine::kUp * AimHeight();
    // Taken anew each frame, so the pickup follows a fighter who keeps moving.
    const Vec3 direction = engine::SafeNormalize(aim - xform->position());
    xform->SetPosition(xform->position() + direction * speed * engine::Time::deltaTime());
}

int32_t& ItemController::Count() {
    return GameManager::Instance->itemCount;
}

void ItemController::Pickup(engine::Collider& other) {
    fighter::CharacterAnimator* fighter = FighterOf(other);
    // A refusal leaves the pickup lying for the next touch.
    if (!fighter || !fighter->Pickup()) {
        return;
    }
    if (!online) {
        FlyTo(fighter->model->attackPoint->transform());
    } else if (engine::Network::isMasterClient()) {
        // No pool takes part online, so the count raised in Start is lowered by hand here instead
        // of in OnDespawned.
        Count() -= 1;
        engine::Network::Destroy(gameObject()); // gone on every peer
    }
}

int32_t& EnergyController::Count() {
    return GameManager::Instance->energyCount;
}

void EnergyController::OnTriggerEnter(engine::Collider& other) {
    fighter::CharacterAnimator* fighter = FighterOf(other);
    if (!fighter || !fighter->AddEnergy(value)) {
        return;
    }
    if (!online) {
        // Energy flies to the collider that was touched, not to the model's attackPoint as items
        // do.
        FlyTo(other.transform());
    } else if (engine::Network::isMasterClient()) {
        Count() -= 1;
        engine::Network::Destroy(gameObject());
    }
}

} // namespace match
