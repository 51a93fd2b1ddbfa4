#pragma once

#include "platform/camera/camera_controller.h"

namespace engine {

/// Follows its target from a fixed world-space offset (it does not turn with the fighter, so the stick's
/// camera-relative directions stay put) and looks at a point above the target's feet.
class FollowCamera : public CameraController {
public:
    /// Camera position relative to the target, world units.
    Vec3 offset{0.0f, 9.0f, -7.0f};
    /// Height above the target's origin the camera looks at, world units.
    float lookHeight = 1.0f;

protected:
    bool DesiredPose(Vec3& position, Quat& rotation) const override;
};

} // namespace engine
