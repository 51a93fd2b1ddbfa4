/*
 * Computes a camera pose from the target's position and a fixed offset, or reports none without a
 * target.
 */
#include "platform/camera/follow_camera.h"

#include "platform/core/transform.h"

namespace engine {

bool FollowCamera::DesiredPose(Vec3& position, Quat& rotation) const {
    const Transform* t = target.Get();
    if (!t) {
        return false;
    }
    position = t->position() + offset;
    // The target's position cancels out of look point minus camera position; the defaults give (0,
    // -8, 7).
    rotation = SteepLookRotation(kUp * lookHeight - offset, 0.0f);
    return true;
}

} // namespace engine
