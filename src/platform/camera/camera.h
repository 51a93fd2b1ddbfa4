#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

/// A perspective camera on a scene object; it looks along its object's forward axis (+z). Among the enabled
/// cameras of the highest `depth`, the first of an object named "Main Camera" (or the first one created) is
/// its world's main camera, the one drawn.
class Camera : public Component {
public:
    float fieldOfView = 60.0f; ///< vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    /// Normalised viewport rectangle (x, y, width, height) on the screen.
    Vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    Vec4 backgroundColor{0.55f, 0.78f, 0.95f, 1.0f};
    /// A camera switched on over another (the menu's tutorial) takes over the screen with a higher depth.
    int depth = 0;

    /// The world's main camera, or nullptr.
    static Camera* main(World& world);
    /// The current world's main camera, or nullptr.
    static Camera* main();

    /// World-to-camera matrix (left-handed view: +z ahead of the camera).
    Mat4 viewMatrix() const;
    /// Projection to clip space for the given aspect ratio (width / height), OpenGL depth range.
    Mat4 projectionMatrix(float aspect) const;
    /// Aspect ratio of this camera's viewport on its world's screen.
    float aspect() const;

    /// Viewport coordinates of a world point: x and y from 0 to 1 across the camera's viewport (origin at
    /// the bottom left), z the distance in front of the camera in world units (negative behind it).
    Vec3 WorldToViewportPoint(Vec3 point) const;
    /// Screen pixels of a world point (origin at the bottom left), z as above.
    Vec3 WorldToScreenPoint(Vec3 point) const;

protected:
    void Awake() override;
    void OnDestroy() override;
};

} // namespace engine
