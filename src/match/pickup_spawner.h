#pragma once

#include "platform/core/math.h"
#include "platform/core/routine.h"

#include <cstdint>
#include <functional>

namespace engine {
class Transform;
}

namespace match {

class GameManager;

/// The match manager's spawning: the item and energy waves, the pickups scattered at the start of Survival,
/// and what fights leave behind, all from the scene's object pool (online, through the network).
class PickupSpawner {
public:
    explicit PickupSpawner(GameManager& manager) : gm(manager) {}

    /// Every `itemSpawnRate` seconds a wave of `itemWave` item pickups while fewer than `maxItem` are out.
    engine::Routine ItemRoutine();
    /// The same for energy orbs.
    engine::Routine EnergyRoutine();
    /// Survival's start: half the energy and item caps, each at a random spawn position.
    void ScatterSurvivalPickups();

    void SpawnItem(engine::Vec3 position);
    void SpawnEnergy(engine::Vec3 position, engine::Quat rotation);
    void SpawnPlayerItem(engine::Vec3 position, engine::Quat rotation);
    void SpawnPlayerEnergy(engine::Vec3 position, engine::Quat rotation, int32_t wave);
    void SpawnStone(engine::Vec3 position, engine::Quat rotation);
    engine::Transform& SpawnProjectile(engine::Vec3 position, engine::Quat rotation);
    /// Back to the pool after `seconds`, twice as long in Survival.
    void Despawn(engine::Transform& object, float seconds);

private:
    /// Every `rate` seconds, while fewer than `cap` are `count`ed out, `wave` attempts to `spawn` at random
    /// spawn positions. The settings are read as they are at each wave.
    engine::Routine WaveRoutine(const float& rate, const int32_t& count, const int32_t& cap, const int32_t& wave,
                                std::function<void(engine::Vec3)> spawn);

    GameManager& gm;
};

} // namespace match
