#pragma once

// Conversions between the game's glm types and Bullet's. Private to the physics folder.

#include "platform/core/math.h"

#include <btBulletCollisionCommon.h>

namespace engine {

inline btVector3 ToBt(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Vec3 FromBt(const btVector3& v) {
    return Vec3(float(v.x()), float(v.y()), float(v.z()));
}

} // namespace engine
