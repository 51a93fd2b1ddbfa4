#include "platform/camera/camera.h"

#include "platform/core/game_object.h"
#include "platform/core/screen.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <vector>

namespace engine {
namespace {

std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

} // namespace

void Camera::Awake() {
    Cameras().push_back(this);
}

void Camera::OnDestroy() {
    std::erase(Cameras(), this);
}

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : Cameras()) {
        if (!c->isActiveAndEnabled()) {
            continue;
        }
        if (c->gameObject().name == "Main Camera") {
            return c;
        }
        if (!first) {
            first = c;
        }
    }
    return first;
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Camera space: +x right, +y up, +z ahead, matching the world's left-handed frame.
    const Mat4 rot = glm::mat4_cast(glm::inverse(t.rotation()));
    return rot * glm::translate(Mat4(1.0f), -t.position());
}

Mat4 Camera::projectionMatrix(float aspectRatio) const {
    // Left-handed perspective: points ahead (+z) map to clip w = z.
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspectRatio, nearClipPlane, farClipPlane);
}

float Camera::aspect() const {
    const float w = float(Screen::width()) * rect.z;
    const float h = float(Screen::height()) * rect.w;
    return h > 0.0f ? w / h : 1.0f;
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Vec4 view = viewMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = projectionMatrix(aspect()) * view;
    if (std::abs(clip.w) < 1e-6f) {
        return {0.5f, 0.5f, view.z};
    }
    const Vec3 ndc = Vec3(clip) / clip.w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 v = WorldToViewportPoint(world);
    const float w = float(Screen::width());
    const float h = float(Screen::height());
    return {(rect.x + v.x * rect.z) * w, (rect.y + v.y * rect.w) * h, v.z};
}

} // namespace engine
