#pragma once

// Math conventions of the game: y is up, +z is forward, +x is right (a left-handed frame, as seen from
// above a positive yaw turns +z towards +x). Angles given to these helpers are in degrees.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline const Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

/// Rotation from Euler angles in degrees, applied z first, then x, then y.
Quat Euler(float x, float y, float z);
inline Quat Euler(Vec3 degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

/// Yaw-only rotation, degrees about the up axis.
inline Quat Yaw(float degrees) {
    return Euler(0.0f, degrees, 0.0f);
}

/// Euler angles in degrees (x, y, z) of a rotation, inverse of Euler(); y in [0, 360).
Vec3 EulerAngles(const Quat& q);
/// EulerAngles(q).y alone, to the bit, for the code that turns fighters every frame.
float YawAngle(const Quat& q);

/// Rotation whose forward axis points along `forward` and whose up axis is as close to `up` as possible.
/// A zero `forward` gives the identity.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);

/// Normalised linear interpolation of rotations along the shorter arc; t is clamped to [0, 1].
Quat Nlerp(const Quat& a, const Quat& b, float t);

/// Spherical interpolation of rotations; t is clamped to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);

inline Vec3 Forward(const Quat& q) {
    return q * kForward;
}
inline Vec3 Right(const Quat& q) {
    return q * kRight;
}
inline Vec3 Up(const Quat& q) {
    return q * kUp;
}

/// Length-safe normalisation: the zero vector stays zero.
Vec3 SafeNormalize(Vec3 v);

inline float SqrMagnitude(Vec3 v) {
    return glm::dot(v, v);
}

} // namespace engine
