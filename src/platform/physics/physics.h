#pragma once

#include "platform/core/math.h"

#include <cstdint>
#include <vector>

namespace engine {

class Collider;

/// Nearest hit of a ray.
struct RaycastHit {
    Vec3 point{0.0f};
    /// Unit surface normal at the hit.
    Vec3 normal{0.0f};
    /// From the ray's origin, units.
    float distance = 0.0f;
    /// Valid until the end of the frame; do not store.
    Collider* collider = nullptr;
};

/// Queries on the current World's PhysicsWorld, for game code; asserts that one is installed. See
/// PhysicsWorld for the rules (triggers included, creation order, when transforms are read).
struct Physics {
    /// Colliders of layers in `mask` overlapping the sphere, in creation order; valid until the end of the
    /// frame, do not store.
    static std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, uint32_t mask);
    /// Nearest collider of layers in `mask` along the ray within `maxDistance` units; true on a hit.
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t mask, RaycastHit* hit = nullptr);
    /// Brings colliders to the current transforms now (after moving objects by code, before a query in the
    /// same frame phase).
    static void SyncTransforms();
};

} // namespace engine
