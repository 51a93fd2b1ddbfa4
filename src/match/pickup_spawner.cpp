/*
 * Puts pickups, graves and projectiles into the match. Two endless routines share WaveRoutine and
 * differ only in the settings and spawn call they pass. Items and orbs branch on gm.online: the
 * network creates them by name, or the scene's pool hands them out from a template. The pool and
 * the templates belong to the manager and must be set before anything is spawned offline.
 */
#include "match/pickup_spawner.h"

#include "effects/feedback.h"
#include "match/game_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/net/network.h"
#include "platform/scene/object_pool.h"
#include "platform/scene/template.h"
#include "platform/scene/tween.h"

namespace match {

using engine::Vec3;

engine::Routine PickupSpawner::ItemRoutine() {
    return WaveRoutine(gm.itemSpawnRate, gm.itemCount, gm.maxItem, gm.itemWave, [this](Vec3 p) { SpawnItem(p); });
}

engine::Routine PickupSpawner::EnergyRoutine() {
    return WaveRoutine(gm.energySpawnRate, gm.energyCount, gm.maxEnergy, gm.energyWave,
                       [this](Vec3 p) { SpawnEnergy(p, engine::kIdentity); });
}

// The numbers are references into the manager, so a changed setting counts from the next time it
// is read, and the manager must outlive the routine. `spawn` is taken by value so that the routine
// keeps its own copy across waits.
engine::Routine PickupSpawner::WaveRoutine(const float& rate, const int32_t& count, const int32_t& cap,
                                           const int32_t& wave, std::function<void(Vec3)> spawn) {
    for (;;) {
        co_await engine::Wait(rate);
        // The cap is tested once per wave, so a wave may overshoot it by up to wave - 1.
        if (count < cap) {
            for (int32_t i = 0; i < wave; ++i) {
                if (const auto p = GameManager::Snap(gm.GetRandomSpawnPos())) {
                    spawn(*p);
                }
            }
        }
    }
}

// Halves are whole numbers, so a cap of 7 gives 3 attempts.
void PickupSpawner::ScatterSurvivalPickups() {
    for (int32_t i = 0; i < gm.maxEnergy / 2; ++i) {
        if (const auto p = GameManager::Snap(gm.GetRandomSpawnPos())) {
            SpawnEnergy(*p, engine::kIdentity);
        }
    }
    for (int32_t i = 0; i < gm.maxItem / 2; ++i) {
        if (const auto p = GameManager::Snap(gm.GetRandomSpawnPos())) {
            SpawnItem(*p);
        }
    }
}

void PickupSpawner::SpawnItem(Vec3 position) {
    SpawnPlayerItem(position, engine::Yaw(float(engine::Random::Range(0, 180))));
}

void PickupSpawner::SpawnEnergy(Vec3 position, engine::Quat rotation) {
    if (gm.online) {
        engine::Network::Instantiate("Energy_Spawn", position, rotation, 0);
        return;
    }
    gm.pool->Spawn(*gm.energyTemplate, position, rotation);
}

void PickupSpawner::SpawnPlayerItem(Vec3 position, engine::Quat rotation) {
    if (gm.online) {
        engine::Network::Instantiate("Item_Spawn", position, rotation, 0);
        return;
    }
    gm.pool->Spawn(*gm.itemTemplate, position, rotation);
}

// All copies start at the same point; online none are made.
void PickupSpawner::SpawnPlayerEnergy(Vec3 position, engine::Quat rotation, int32_t wave) {
    if (gm.online) {
        return;
    }
    for (int32_t i = 0; i < wave; ++i) {
        gm.pool->Spawn(*gm.playerEnergyTemplate, position, rotation);
    }
}

void PickupSpawner::SpawnStone(Vec3 position, engine::Quat rotation) {
    engine::Transform& stone = gm.pool->Spawn(*gm.stoneTemplate, position - engine::kUp, rotation);
    // A stone from the pool may still carry the tween of its last use, which would pull it towards
    // the old grave.
    engine::Tweens::StopAll(stone.gameObject());
    engine::Tweens::MoveTo(stone, position, 1.3f, engine::Ease::ExpoOut);
    effects::Feedback::Play(gm.world(), effects::kStoneRise, position, rotation);
    // Survival keeps its graves for the whole match; the 5 s are not doubled.
    if (!gm.isSurvival) {
        gm.pool->Despawn(stone, 5.0f);
    }
}

// There is no online branch: each call takes a projectile from this peer's pool.
engine::Transform& PickupSpawner::SpawnProjectile(Vec3 position, engine::Quat rotation) {
    return gm.pool->Spawn(*gm.projectileTemplate, position, rotation);
}

// A delay of 3 s becomes 6 s in Survival.
void PickupSpawner::Despawn(engine::Transform& object, float seconds) {
    gm.pool->Despawn(object, gm.isSurvival ? 2.0f * seconds : seconds);
}

} // namespace match
