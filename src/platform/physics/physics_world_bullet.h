#pragma once

// The Bullet objects behind PhysicsWorld; only the physics world's own sources include this.

#include "platform/physics/pair_cache.h"
#include "platform/physics/physics_world.h"

#include <btBulletCollisionCommon.h>

namespace engine {

struct PhysicsWorld::Bullet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    PairCache pairs;
    btDbvtBroadphase broadphase{&pairs};
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    // Non-trigger colliders that do not move, alone, so that character sweeps do not wade through the
    // hundreds of pickups and hit zones of the main world.
    btDbvtBroadphase solidBroadphase;
    btCollisionWorld solids{&dispatcher, &solidBroadphase, &config};
};

} // namespace engine
