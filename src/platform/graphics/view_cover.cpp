#include "platform/graphics/view_cover.h"

#include <cmath>

namespace engine {
namespace {

// How far inside its edges a plane must be met, and how far behind it a shape must lie: a plane that only
// just fills the view, or a shape on its surface, is left to the depth test.
constexpr float kEdgeMargin = 1e-4f; // of the plane's unit size
constexpr float kBehind = 1e-4f;     // world units

} // namespace

void ViewCover::Reset(const Mat4& viewProj) {
    m_planes.clear();
    const Mat4 inverse = glm::inverse(viewProj);
    m_view = true;
    const Vec2 ndc[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        const Vec4 near = inverse * Vec4(ndc[i], -1.0f, 1.0f);
        const Vec4 far = inverse * Vec4(ndc[i], 1.0f, 1.0f);
        if (!(near.w > 0.0f) || !(far.w > 0.0f)) {
            m_view = false;
            return;
        }
        m_corners[size_t(i)] = {Vec3(near) / near.w, Vec3(far) / far.w};
    }
}

bool ViewCover::Add(const Mat4& model) {
    if (!m_view) {
        return false;
    }
    const glm::mat3 m(model);
    // A mirrored plane is drawn with its winding turned over; rare enough to leave to the depth test.
    if (!(glm::determinant(m) > 0.0f)) {
        return false;
    }
    const Vec3 origin(model[3]);
    const Vec3 u(model[0]), w(model[2]); // the unit square's sides
    const Vec3 normal = glm::normalize(glm::transpose(glm::inverse(m)) * Vec3(0.0f, 1.0f, 0.0f));
    const float uu = glm::dot(u, u), uw = glm::dot(u, w), ww = glm::dot(w, w);
    const float gram = uu * ww - uw * uw;
    if (!(gram > 0.0f)) {
        return false;
    }
    // Every ray between the corner rays meets the plane inside their four hits (a plane maps to the screen
    // projectively, which keeps shapes convex), at a depth between theirs.
    for (const Segment& s : m_corners) {
        const Vec3 dir = s.to - s.from;
        const float facing = glm::dot(normal, dir);
        if (!(facing < 0.0f)) {
            return false; // the ray meets the back side, or runs along the plane
        }
        const float t = glm::dot(normal, origin - s.from) / facing;
        if (!(t >= 0.0f && t <= 1.0f)) {
            return false; // nearer than the near plane or beyond the far plane
        }
        const Vec3 d = s.from + dir * t - origin;
        const float a = (ww * glm::dot(u, d) - uw * glm::dot(w, d)) / gram;
        const float b = (uu * glm::dot(w, d) - uw * glm::dot(u, d)) / gram;
        if (!(std::abs(a) <= 0.5f - kEdgeMargin && std::abs(b) <= 0.5f - kEdgeMargin)) {
            return false;
        }
    }
    m_planes.push_back({origin, normal});
    return true;
}

bool ViewCover::Hides(const Mat4& model, PrimitiveKind mesh) const {
    if (m_planes.empty()) {
        return false;
    }
    const MeshBounds& b = PrimitiveBounds(mesh);
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        const Vec3 local{(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z};
        corners[i] = Vec3(model * Vec4(local, 1.0f));
    }
    for (const Plane& p : m_planes) {
        bool behind = true;
        for (const Vec3& c : corners) {
            if (!(glm::dot(p.normal, c - p.point) < -kBehind)) {
                behind = false;
                break;
            }
        }
        if (behind) {
            return true;
        }
    }
    return false;
}

} // namespace engine
