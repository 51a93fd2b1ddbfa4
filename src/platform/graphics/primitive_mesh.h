#pragma once

#include "platform/core/math.h"

#include <cstdint>
#include <vector>

namespace engine {

/// The procedural shapes everything on screen is built from. Unit sizes, centred on the object's origin; the
/// transform's scale sizes them:
/// - Box: 1 x 1 x 1. Sphere: diameter 1. Capsule and Cylinder: diameter 1, height 2, along y.
/// - Cone: base diameter 1 at y = 0, apex at y = 1. Plane: 1 x 1 in the xz plane, facing up.
/// - Ring: a flat band in the xz plane facing up, outer radius 0.5, inner radius 0.4.
enum class PrimitiveKind : uint8_t { Box, Sphere, Capsule, Cylinder, Cone, Plane, Ring };

inline constexpr int kPrimitiveKindCount = 7;

struct MeshVertex {
    Vec3 position;
    Vec3 normal; ///< unit length, pointing out of the surface
};

/// CPU vertex arrays of one shape, shared by the GL side (uploaded once) and tests.
/// Triangles are wound so that the cross product of (b - a) and (c - a) points into the surface: in the
/// game's left-handed frame that is counter-clockwise on screen for a face seen from outside.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};

/// The shared mesh of a kind; built on first use and kept for the process.
const MeshData& PrimitiveMesh(PrimitiveKind kind);

/// The box around a kind's mesh, in its unit sizes.
struct MeshBounds {
    Vec3 min, max;
};
const MeshBounds& PrimitiveBounds(PrimitiveKind kind);

/// True for shapes made only of flat faces (box, plane, ring): each triangle's three normals are equal, so
/// without a rim light a face is lit the same all over and the renderer lights it once per vertex.
constexpr bool IsFaceted(PrimitiveKind kind) {
    return kind == PrimitiveKind::Box || kind == PrimitiveKind::Plane || kind == PrimitiveKind::Ring;
}

} // namespace engine
