#include "platform/graphics/view_cover.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// How far inside its edges a plane must be met, and how far behind it a shape must lie: a plane that only
// just fills the view, or a shape on its surface, is left to the depth test.
constexpr float kEdgeMargin = 1e-4f; // of the plane's unit size
constexpr float kBehind = 1e-4f;     // world units
// A cut leaves this share of the hidden part's size round it, and its pieces overlap by as much.
constexpr float kCutMargin = 0.01f;

struct PlaneFrame {
    Vec3 origin, u, w; // the unit square's centre and sides
    Vec3 normal;       // unit, out of the drawn side
    float uu, uw, ww, gram;

    /// Square coordinates (-0.5 to 0.5 inside) of a point on the plane.
    Vec2 At(Vec3 p) const {
        const Vec3 d = p - origin;
        return {(ww * glm::dot(u, d) - uw * glm::dot(w, d)) / gram, (uu * glm::dot(w, d) - uw * glm::dot(u, d)) / gram};
    }
};

// False for a plane drawn mirrored (its winding turned over) or squashed flat.
bool Frame(const Mat4& model, PlaneFrame& f) {
    const glm::mat3 m(model);
    if (!(glm::determinant(m) > 0.0f)) {
        return false;
    }
    f.origin = Vec3(model[3]);
    f.u = Vec3(model[0]);
    f.w = Vec3(model[2]);
    f.normal = glm::normalize(glm::transpose(glm::inverse(m)) * Vec3(0.0f, 1.0f, 0.0f));
    f.uu = glm::dot(f.u, f.u);
    f.uw = glm::dot(f.u, f.w);
    f.ww = glm::dot(f.w, f.w);
    f.gram = f.uu * f.ww - f.uw * f.uw;
    return f.gram > 0.0f;
}

// The part of the square from `lo` to `hi` (square coordinates) as a model of the Plane shape.
Mat4 Piece(const Mat4& model, Vec2 lo, Vec2 hi) {
    const Vec2 centre = (lo + hi) * 0.5f, size = hi - lo;
    Mat4 local(1.0f);
    local[0].x = size.x;
    local[2].z = size.y;
    local[3] = Vec4(centre.x, 0.0f, centre.y, 1.0f);
    return model * local;
}

} // namespace

void ViewCover::Reset(const Mat4& viewProj, Vec3 eye) {
    m_planes.clear();
    m_eye = eye;
    const Mat4 inverse = glm::inverse(viewProj);
    m_view = true;
    const Vec2 ndc[5] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, 0}};
    Vec3 centre{0.0f};
    for (int i = 0; i < 5; ++i) {
        const Vec4 near = inverse * Vec4(ndc[i], -1.0f, 1.0f);
        const Vec4 far = inverse * Vec4(ndc[i], 1.0f, 1.0f);
        if (!(near.w > 0.0f) || !(far.w > 0.0f)) {
            m_view = false;
            return;
        }
        if (i < 4) {
            m_corners[size_t(i)] = {Vec3(near) / near.w, Vec3(far) / far.w};
        } else {
            centre = Vec3(near) / near.w;
        }
    }
    // A point at distance d from the eye inside the view lies at a depth of at least d times the cosine of
    // the widest ray; a plane is drawn wherever it is seen if the eye is at least that far from it.
    const Vec3 axis = centre - eye;
    const float nearPlane = glm::length(axis);
    float widest = 1.0f;
    for (const Segment& s : m_corners) {
        widest = std::min(widest, glm::dot(glm::normalize(s.from - eye), axis / nearPlane));
    }
    m_nearDepth = widest > 0.0f && nearPlane > 0.0f ? nearPlane / widest : 0.0f;
    m_view = m_nearDepth > 0.0f;
}

bool ViewCover::Add(const Mat4& model) {
    PlaneFrame f;
    if (!m_view || !Frame(model, f)) {
        return false;
    }
    // Every ray between the corner rays meets the plane inside their four hits (a plane maps to the screen
    // projectively, which keeps shapes convex), at a depth between theirs.
    for (const Segment& s : m_corners) {
        const Vec3 dir = s.to - s.from;
        const float facing = glm::dot(f.normal, dir);
        if (!(facing < 0.0f)) {
            return false; // the ray meets the back side, or runs along the plane
        }
        const float t = glm::dot(f.normal, f.origin - s.from) / facing;
        if (!(t >= 0.0f && t <= 1.0f)) {
            return false; // nearer than the near plane or beyond the far plane
        }
        const Vec2 at = f.At(s.from + dir * t);
        if (!(std::abs(at.x) <= 0.5f - kEdgeMargin && std::abs(at.y) <= 0.5f - kEdgeMargin)) {
            return false;
        }
    }
    m_planes.push_back({f.origin, f.normal});
    return true;
}

int ViewCover::Cut(const Mat4& lower, const Mat4& upper, std::array<Mat4, 4>& pieces) const {
    PlaneFrame low, up;
    if (!m_view || !Frame(lower, low) || !Frame(upper, up) || !(glm::dot(low.normal, up.normal) > 0.0f) ||
        !(glm::dot(up.normal, m_eye - up.origin) > 0.0f)) {
        return -1;
    }
    // The upper square must lie level over the lower plane, between it and the eye, and be drawn wherever
    // it is seen.
    const float eyeHeight = glm::dot(low.normal, m_eye - low.origin);
    Vec3 corners[4];
    float lowest = 1e30f, highest = -1e30f;
    for (int i = 0; i < 4; ++i) {
        corners[i] = up.origin + up.u * ((i == 1 || i == 2) ? 0.5f : -0.5f) + up.w * (i >= 2 ? 0.5f : -0.5f);
        const float h = glm::dot(low.normal, corners[i] - low.origin);
        lowest = std::min(lowest, h);
        highest = std::max(highest, h);
    }
    if (!(lowest > kBehind) || !(highest - lowest < kBehind) || !(eyeHeight - highest > m_nearDepth)) {
        return -1;
    }
    // What the upper square hides is the quadrilateral its corners cast from the eye onto the lower plane.
    // Only one whose sides run along the lower square's can be cut out.
    Vec2 cast[4];
    for (int i = 0; i < 4; ++i) {
        const float h = glm::dot(low.normal, corners[i] - low.origin);
        cast[i] = low.At(m_eye + (corners[i] - m_eye) * (eyeHeight / (eyeHeight - h)));
    }
    Vec2 lo = glm::min(glm::min(cast[0], cast[1]), glm::min(cast[2], cast[3]));
    Vec2 hi = glm::max(glm::max(cast[0], cast[1]), glm::max(cast[2], cast[3]));
    const Vec2 size = hi - lo;
    if (!(size.x > 0.0f && size.y > 0.0f)) {
        return -1;
    }
    for (const Vec2& c : cast) {
        const Vec2 off = glm::min(glm::abs(c - lo), glm::abs(c - hi)) / size;
        if (off.x > kEdgeMargin || off.y > kEdgeMargin) {
            return -1;
        }
    }
    const Vec2 margin = size * kCutMargin;
    lo = glm::max(lo + margin, Vec2(-0.5f));
    hi = glm::min(hi - margin, Vec2(0.5f));
    if (!(lo.x < hi.x && lo.y < hi.y)) {
        return -1;
    }
    // Below and above the hidden part across the whole width, then left and right of it, reaching into
    // the strips above and below so no pixel falls between two pieces.
    const float reach = margin.y;
    const Vec2 rects[4][2] = {
        {{-0.5f, -0.5f}, {0.5f, lo.y}},
        {{-0.5f, hi.y}, {0.5f, 0.5f}},
        {{-0.5f, std::max(lo.y - reach, -0.5f)}, {lo.x, std::min(hi.y + reach, 0.5f)}},
        {{hi.x, std::max(lo.y - reach, -0.5f)}, {0.5f, std::min(hi.y + reach, 0.5f)}},
    };
    int count = 0;
    for (const auto& r : rects) {
        if (r[0].x < r[1].x && r[0].y < r[1].y) {
            pieces[size_t(count++)] = Piece(lower, r[0], r[1]);
        }
    }
    return count;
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
