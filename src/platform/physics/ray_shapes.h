#pragma once

// Exact ray tests against the round shapes the game's hit zones and pickups use. Private to the physics
// folder.

class btCollisionObject;
class btVector3;

namespace engine {

/// Where the segment from `from` to `to` (world) first meets a sphere or capsule object at its current
/// world transform. Returns false when the shape is of another kind or `from` lies inside it within 2 cm of
/// its surface (the caller then asks Bullet); otherwise sets `answered` to whether it hits (never from
/// deeper inside) and, on a hit, `fraction` (0 to 1 along the segment) and the world `normal` (unit length).
bool RayRoundShape(const btCollisionObject& object, const btVector3& from, const btVector3& to, bool& answered,
                   double& fraction, btVector3& normal);

} // namespace engine
