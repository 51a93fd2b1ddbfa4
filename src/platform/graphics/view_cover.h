#pragma once

#include "platform/core/math.h"
#include "platform/graphics/primitive_mesh.h"

#include <array>
#include <vector>

namespace engine {

/// The opaque planes that fill the whole view this frame, typically the ground under a top-down camera.
/// While one does, no background shows, and nothing that lies wholly behind it can be seen: the renderer
/// then skips the background and those shapes, which under software rendering would cost a depth test per
/// pixel each. Conservative: when in doubt a plane does not count and a shape is not hidden.
class ViewCover {
public:
    /// Starts a frame seen through `viewProj` (clip space with OpenGL's depth range), with no planes.
    void Reset(const Mat4& viewProj);
    /// Counts the Plane shape under `model` if it fills the view: every pixel's ray meets its front
    /// (drawn) side, between the near and the far plane. Returns whether it counted.
    bool Add(const Mat4& model);
    /// Some plane fills the view.
    bool covered() const { return !m_planes.empty(); }
    /// The shape `mesh` under `model` lies wholly behind a plane that fills the view.
    bool Hides(const Mat4& model, PrimitiveKind mesh) const;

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
    std::vector<Plane> m_planes;
};

} // namespace engine
