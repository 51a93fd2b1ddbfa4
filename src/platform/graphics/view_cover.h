#pragma once

#include "platform/core/math.h"
#include "platform/graphics/primitive_mesh.h"

#include <array>
#include <vector>

namespace engine {

/// What opaque planes hide this frame, so that the renderer can leave it out: under software rendering
/// every hidden pixel still costs a depth test.
/// - A plane whose drawn side fills the whole view (typically the ground under a top-down camera): no
///   background shows, and nothing that lies wholly behind it can be seen.
/// - A plane lying under a smaller parallel one (a meadow round the arena floor): the part the smaller one
///   hides is cut out of it.
/// Conservative: when in doubt a plane does not count and nothing is hidden or cut.
class ViewCover {
public:
    /// Starts a frame seen from `eye` through `viewProj` (a perspective, OpenGL's depth range), with no
    /// planes.
    void Reset(const Mat4& viewProj, Vec3 eye);
    /// Counts the Plane shape under `model` if it fills the view: every pixel's ray meets its front
    /// (drawn) side, between the near and the far plane. Returns whether it counted.
    bool Add(const Mat4& model);
    /// Some plane fills the view.
    bool covered() const { return !m_planes.empty(); }
    /// The shape `mesh` under `model` lies wholly behind a plane that fills the view.
    bool Hides(const Mat4& model, PrimitiveKind mesh) const;

    /// The pieces that are left of the Plane shape under `lower` once the part that the parallel Plane under
    /// `upper` hides from the eye is cut out: up to four rectangles (models of the Plane shape) that overlap
    /// a little so no pixel falls between them, and that reach a little into the hidden part. Returns how
    /// many were written to `pieces`, 0 when all of it is hidden, or -1 when nothing can be cut (not
    /// parallel, not in front, turned against each other, or too close to the eye).
    int Cut(const Mat4& lower, const Mat4& upper, std::array<Mat4, 4>& pieces) const;

private:
    struct Segment {
        Vec3 from, to; // a view corner's ray from the near plane to the far plane, world space
    };
    struct Plane {
        Vec3 point;
        Vec3 normal; // unit, out of the drawn side
    };
    std::array<Segment, 4> m_corners{};
    bool m_view = false; // the corners could be found
    Vec3 m_eye{0.0f};
    float m_nearDepth = 0.0f; // how far the eye must be from a plane for all of it in view to be drawn
    std::vector<Plane> m_planes;
};

} // namespace engine
