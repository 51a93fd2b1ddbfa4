/*
 * Fixes the view angles first, then backs the camera away from the focus along the view direction.
 */
#include "platform/camera/top_down_camera.h"

#include "platform/core/transform.h"

#include <cmath>

namespace engine {

bool TopDownCamera::DesiredPose(Vec3& position, Quat& rotation) const {
    const Transform* t = target.Get();
    const Vec3 focus = t ? t->position() : mapCenter;
    const float steep = glm::clamp(pitch, 10.0f, kMaxCameraPitch);
    rotation = Euler(steep, yaw, 0.0f);
    // Dividing by the sine turns height into distance along the view: 22 at 30 degrees gives 44.
    // The lower pitch limit keeps the divisor off zero.
    position = focus - Forward(rotation) * (height / std::sin(glm::radians(steep)));
    return true;
}

} // namespace engine
