/*
 * Picks the camera that draws a world and converts world points to viewport and screen positions.
 * Cameras stay in a per-world registry from Awake to OnDestroy, and main scans it on each call. A
 * point passes through the view matrix, the projection and the perspective divide, then the
 * viewport rectangle places it on the screen.
 */
#include "platform/camera/camera.h"

#include "platform/core/registry.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

void Camera::Awake() {
    world().EnsureSystem<Registry<Camera>>().Add(*this);
}

void Camera::OnDestroy() {
    world().EnsureSystem<Registry<Camera>>().Remove(*this);
}

Camera* Camera::main() {
    return main(World::Current());
}

Camera* Camera::main(World& world) {
    Camera* best = nullptr;
    bool bestNamed = false;
    for (Camera* c : world.EnsureSystem<Registry<Camera>>().items()) {
        // Disabled cameras stay registered, so they have to be passed over here.
        if (!c->isActiveAndEnabled()) {
            continue;
        }
        const bool named = c->gameObject().name == "Main Camera";
        // On equal depth a named camera replaces only an unnamed one, so the first named one wins;
        // otherwise the earliest registered stays.
        if (!best || c->depth > best->depth || (c->depth == best->depth && named && !bestNamed)) {
            best = c;
            bestNamed = named;
        }
    }
    return best;
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Camera space: +x right, +y up, +z ahead, matching the world's left-handed frame.
    const Mat4 rot = glm::mat4_cast(glm::inverse(t.rotation()));
    // The translation applies first, bringing the camera to the origin before its rotation is
    // undone.
    return rot * glm::translate(Mat4(1.0f), -t.position());
}

Mat4 Camera::projectionMatrix(float aspectRatio) const {
    // Left-handed perspective: points ahead (+z) map to clip w = z.
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspectRatio, nearClipPlane, farClipPlane);
}

float Camera::aspect() const {
    const ScreenSize& screen = world().EnsureSystem<ScreenSize>();
    const float w = float(screen.width()) * rect.z;
    const float h = float(screen.height()) * rect.w;
    // A viewport of no height gets a square ratio instead of a division by zero.
    return h > 0.0f ? w / h : 1.0f;
}

Vec3 Camera::WorldToViewportPoint(Vec3 point) const {
    const Vec4 view = viewMatrix() * Vec4(point, 1.0f);
    const Vec4 clip = projectionMatrix(aspect()) * view;
    // Clip w equals the view depth, so a point level with the camera can't be divided and reports
    // the centre. Points behind divide by a negative w and come out mirrored, so check z before
    // using x and y.
    if (std::abs(clip.w) < 1e-6f) {
        return {0.5f, 0.5f, view.z};
    }
    const Vec3 ndc = Vec3(clip) / clip.w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 point) const {
    const Vec3 v = WorldToViewportPoint(point);
    const ScreenSize& screen = world().EnsureSystem<ScreenSize>();
    const float w = float(screen.width());
    const float h = float(screen.height());
    return {(rect.x + v.x * rect.z) * w, (rect.y + v.y * rect.w) * h, v.z};
}

} // namespace engine
