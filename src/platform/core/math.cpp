#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quat Euler(float x, float y, float z) {
    const Quat qx = glm::angleAxis(glm::radians(x), kRight);
    const Quat qy = glm::angleAxis(glm::radians(y), kUp);
    const Quat qz = glm::angleAxis(glm::radians(z), kForward);
    // Applied to a vector: z first, then x, then y.
    return qy * qx * qz;
}

float YawAngle(const Quat& q) {
    // The same steps as EulerAngles for y, without the other two angles.
    const glm::mat3 m = glm::mat3_cast(q);
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    const float y = std::abs(sx) < 0.9999f ? std::atan2(m[2][0], m[2][2]) : std::atan2(-m[0][2], m[0][0]);
    const float a = std::fmod(glm::degrees(y), 360.0f);
    return a < 0.0f ? a + 360.0f : a;
}

Vec3 EulerAngles(const Quat& q) {
    // Decompose R = Ry * Rx * Rz; see Euler().
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]; row 1 of column 2 is -sin(x).
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    const float x = std::asin(sx);
    float y;
    float z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    Vec3 deg = glm::degrees(Vec3(x, y, z));
    auto wrap = [](float a) {
        a = std::fmod(a, 360.0f);
        return a < 0.0f ? a + 360.0f : a;
    };
    return {wrap(deg.x), wrap(deg.y), wrap(deg.z)};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    if (SqrMagnitude(forward) < 1e-12f) {
        return kIdentity;
    }
    const Vec3 z = glm::normalize(forward);
    Vec3 x = glm::cross(up, z);
    if (SqrMagnitude(x) < 1e-12f) {
        // Looking along the up axis: any right axis perpendicular to forward will do.
        x = glm::cross(std::abs(z.x) < 0.9f ? kRight : kForward, z);
        x = glm::cross(z, x);
    }
    x = glm::normalize(x);
    const Vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Quat Nlerp(const Quat& a, const Quat& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    Quat target = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(Quat(a.w + (target.w - a.w) * t, a.x + (target.x - a.x) * t, a.y + (target.y - a.y) * t,
                               a.z + (target.z - a.z) * t));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    return glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f));
}

Vec3 SafeNormalize(Vec3 v) {
    const float len2 = SqrMagnitude(v);
    return len2 > 1e-12f ? v / std::sqrt(len2) : Vec3(0.0f);
}

} // namespace engine
