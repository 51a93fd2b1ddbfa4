// The match manager's pickup routines and the spawn operations for what fights leave behind.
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

// Loops until it is stopped from outside, as OnlineMatch::ServerStop does by name. The wait is its
// only pause, so the rate must be positive.
engine::Routine GameManager::ItemRoutine() {
    for (;;) {
        // The rate is read anew on each pass; a change made during a wait counts from the
        // following one.
        co_await engine::Wait(itemSpawnRate);
        // The cap is tested once per wave, so a wave may overshoot it by up to itemWave - 1.
        if (itemCount < maxItem) {
            for (int32_t i = 0; i < itemWave; ++i) {
                if (const auto p = Snap(GetRandomSpawnPos())) {
                    SpawnItem(*p);
                }
            }
        }
    }
}

engine::Routine GameManager::EnergyRoutine() {
    for (;;) {
        co_await engine::Wait(energySpawnRate);
        // Tested once before the whole wave: with maxEnergy 20, energyWave 5 and 19 out, up to 24
        // can end up on the map.
        if (energyCount < maxEnergy) {
            for (int32_t i = 0; i < energyWave; ++i) {
                // A position without ground uses up its attempt, so a wave can come out smaller.
                if (const auto p = Snap(GetRandomSpawnPos())) {
                    SpawnEnergy(*p, engine::kIdentity);
                }
            }
        }
    }
}

// Only the heading is chosen here; the choice between network and pool is left to SpawnPlayerItem.
void GameManager::SpawnItem(Vec3 position) {
    SpawnPlayerItem(position, engine::Yaw(float(engine::Random::Range(0, 180))));
}

// Online the name picks what is created; energyTemplate is used only offline.
void GameManager::SpawnEnergy(Vec3 position, engine::Quat rotation) {
    if (online) {
        engine::Network::Instantiate("Energy_Spawn", position, rotation, 0);
        return;
    }
    pool->Spawn(*energyTemplate, position, rotation);
}

void GameManager::SpawnPlayerItem(Vec3 position, engine::Quat rotation) {
    if (online) {
        engine::Network::Instantiate("Item_Spawn", position, rotation, 0);
        return;
    }
    pool->Spawn(*itemTemplate, position, rotation);
}

// Online this does nothing, and a `wave` of 0 or less spawns nothing either.
void GameManager::SpawnPlayerEnergy(Vec3 position, engine::Quat rotation, int32_t wave) {
    if (online) {
        return;
    }
    for (int32_t i = 0; i < wave; ++i) {
        pool->Spawn(*playerEnergyTemplate, position, rotation);
    }
}

// The stone starts one kUp below its place and rises to `position` in 1.3 s.
void GameManager::SpawnStone(Vec3 position, engine::Quat rotation) {
    engine::Transform& stone = pool->Spawn(*stoneTemplate, position - engine::kUp, rotation);
    // Ends any tween left from the stone's previous use before the new one starts.
    engine::Tweens::StopAll(stone.gameObject());
    engine::Tweens::MoveTo(stone, position, 1.3f, engine::Ease::ExpoOut);
    // Survival keeps its graves for the whole match; the 5 s are not doubled.
    if (!isSurvival) {
        pool->Despawn(stone, 5.0f);
    }
}

engine::Transform& GameManager::SpawnProjectile(Vec3 position, engine::Quat rotation) {
    return pool->Spawn(*projectileTemplate, position, rotation);
}

// Survival doubles the delay, so 4 s becomes 8 s.
void GameManager::Despawn(engine::Transform& object, float seconds) {
    pool->Despawn(object, isSurvival ? 2.0f * seconds : seconds);
}

} // namespace match
