#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace engine {

/// Steepest pitch a game camera may take, degrees below the horizon. The player's stick is read against
/// the camera's forward flattened on the ground, which vanishes when the camera looks straight down.
inline constexpr float kMaxCameraPitch = 89.0f;

/// Rotation looking along `direction` with its pitch clamped to kMaxCameraPitch either way; a vertical
/// direction keeps `fallbackYaw` (degrees).
Quat SteepLookRotation(Vec3 direction, float fallbackYaw);

/// Base of the camera controllers: a component on the camera object that moves the camera transform in
/// LateUpdate, after the fighters have moved, toward a pose worked out by the subclass. Enable or disable
/// it to hand the camera to another controller. Takes its target by the message "SetTarget" with a
/// `Transform*` (nullptr clears it).
class CameraController : public Component {
public:
    /// How quickly the camera closes on its pose, per second; 0 or less snaps every frame. Frame-rate
    /// independent: after 1/damping seconds about 63% of the gap is closed.
    float positionDamping = 6.0f;
    float rotationDamping = 8.0f;

    /// The followed transform; none once its object is destroyed.
    Ref<Transform> target;

    void SetTarget(Transform* t);
    /// Jumps to the pose at once (scene start, a respawn far away).
    void SnapToTarget();

    bool OnMessage(std::string_view name, const std::any& argument) override;

protected:
    void LateUpdate() override;
    /// The pose the camera moves toward this frame. Return false to leave the camera where it is.
    virtual bool DesiredPose(Vec3& position, Quat& rotation) const = 0;
};

} // namespace engine
