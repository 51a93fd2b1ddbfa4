#pragma once

// Exact sphere tests against the collider shapes the game uses. Private to the physics folder.

class btCollisionObject;
class btVector3;

namespace engine {

/// True when the sphere (world centre, radius in units) touches or overlaps the object's shape at its
/// current world transform. Sphere, capsule, box and triangle-mesh shapes are supported.
bool SphereOverlapsObject(const btCollisionObject& object, const btVector3& centre, double radius);

} // namespace engine
