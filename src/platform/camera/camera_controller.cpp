/*
 * Moves a camera toward the pose its subclass supplies. LateUpdate eases toward that pose and
 * SnapToTarget jumps to it; both leave the transform alone when DesiredPose returns false. The
 * target can be set directly or by message.
 */
#include "platform/camera/camera_controller.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

#include <cmath>

namespace engine {

Quat SteepLookRotation(Vec3 direction, float fallbackYaw) {
    const float horizontal = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    if (horizontal < 1e-6f && std::abs(direction.y) < 1e-6f) {
        return Yaw(fallbackYaw);
    }
    const float yaw = horizontal < 1e-6f ? fallbackYaw : glm::degrees(std::atan2(direction.x, direction.z));
    // Looking down is positive pitch: direction (0, -1, 1) gives 45 degrees, and straight down
    // gives 90, clamped to 89.
    const float pitch = glm::degrees(std::atan2(-direction.y, horizontal));
    return Euler(glm::clamp(pitch, -kMaxCameraPitch, kMaxCameraPitch), yaw, 0.0f);
}

void CameraController::SetTarget(Transform* t) {
    target = t;
}

void CameraController::SnapToTarget() {
    Vec3 position;
    Quat rotation;
    if (DesiredPose(position, rotation)) {
        transform().SetPositionAndRotation(position, rotation);
    }
}

bool CameraController::OnMessage(std::string_view name, const std::any& argument) {
    if (name != "SetTarget") {
        return false;
    }
    // The cast needs exactly Transform*, so a bare nullptr or a const pointer lands in the log
    // branch; a null Transform* clears the target.
    if (const auto* t = std::any_cast<Transform*>(&argument)) {
        SetTarget(*t);
    } else {
        Log::Line("Camera \"" + gameObject().name + "\": SetTarget wants a Transform*, got " +
                  (argument.has_value() ? argument.type().name() : "nothing") + "; target unchanged");
    }
    return true;
}

void CameraController::LateUpdate() {
    Vec3 position;
    Quat rotation;
    if (!DesiredPose(position, rotation)) {
        return;
    }
    const float dt = Time::deltaTime();
    Transform& t = transform();
    // The exponential makes the result independent of frame rate for a still goal. Damping 6 over
    // 1/60 s closes about 9.5% of the gap.
    const float moveT = positionDamping > 0.0f ? 1.0f - std::exp(-positionDamping * dt) : 1.0f;
    const float turnT = rotationDamping > 0.0f ? 1.0f - std::exp(-rotationDamping * dt) : 1.0f;
    t.SetPositionAndRotation(glm::mix(t.position(), position, moveT), Slerp(t.rotation(), rotation, turnT));
}

} // namespace engine
