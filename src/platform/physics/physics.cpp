/*
 * Forwards game code's static physics calls to the PhysicsWorld of the current World, looked up
 * afresh each time so that no pointer outlives a change of World.
 */
#include "platform/physics/physics.h"

#include "platform/core/assert.h"
#include "platform/physics/physics_world.h"

namespace engine {
namespace {

PhysicsWorld& Installed() {
    // Null also when there is no current World at all, so the assert covers that case too.
    PhysicsWorld* pw = PhysicsWorld::Current();
    ENGINE_ASSERT(pw, "physics queries need a PhysicsWorld system in the current World");
    return *pw;
}

} // namespace

std::vector<Collider*> Physics::OverlapSphere(Vec3 centre, float radius, uint32_t mask) {
    return Installed().OverlapSphere(centre, radius, mask);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t mask, RaycastHit* hit) {
    return Installed().Raycast(origin, direction, maxDistance, mask, hit);
}

void Physics::SyncTransforms() {
    Installed().SyncTransforms();
}

} // namespace engine
