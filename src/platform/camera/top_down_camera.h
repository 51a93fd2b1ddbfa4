#pragma once

#include "platform/camera/camera_controller.h"

namespace engine {

/// A high, steep view over its target, or over `mapCenter` while it has none.
class TopDownCamera : public CameraController {
public:
    TopDownCamera() { positionDamping = 4.0f; }

    /// Centre of the map, looked at while there is no target, world units.
    Vec3 mapCenter{0.0f};
    /// Camera height above the point it looks at, world units.
    float height = 22.0f;
    /// Degrees below the horizon, 10 to kMaxCameraPitch (clamped): never straight down.
    float pitch = 75.0f;
    /// Degrees about the up axis; 0 looks along +z.
    float yaw = 0.0f;

protected:
    bool DesiredPose(Vec3& position, Quat& rotation) const override;
};

} // namespace engine
