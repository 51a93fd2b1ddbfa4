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
/// - Grid: the plane cut into kGridCells x kGridCells squares, for surfaces lit facet by facet (the sea).
enum class PrimitiveKind : uint8_t { Box, Sphere, Capsule, Cylinder, Cone, Plane, Ring, Grid };

inline constexpr int kPrimitiveKindCount = 8;
inline constexpr int kGridCells = 48;
/// The grid's cells as square rings round its middle, each one cell wide: ring 0 is the middle 2 x 2 cells.
inline constexpr int kGridRings = kGridCells / 2;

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

/// How finely a round shape is cut: coarse meshes have a quarter of the triangles, for shapes drawn a few
/// dozen pixels across (the renderer picks by size on screen). Flat shapes have one mesh for both.
enum class MeshDetail : uint8_t { Full, Coarse };
inline constexpr int kMeshDetailCount = 2;

/// True for the round shapes (sphere, capsule, cylinder, cone), which have a coarse mesh of their own.
constexpr bool HasCoarseMesh(PrimitiveKind kind) {
    return kind == PrimitiveKind::Sphere || kind == PrimitiveKind::Capsule || kind == PrimitiveKind::Cylinder ||
           kind == PrimitiveKind::Cone;
}

/// The shared mesh of a kind; built on first use and kept for the process.
const MeshData& PrimitiveMesh(PrimitiveKind kind, MeshDetail detail = MeshDetail::Full);

/// The grid's triangles come ring by ring (kGridRings) from the middle out, so its middle `rings` rings are its
/// first GridMiddleIndices(rings) indices.
constexpr uint32_t GridMiddleIndices(int rings) {
    return 6u * uint32_t(2 * rings) * uint32_t(2 * rings);
}

/// The box around a kind's mesh, in its unit sizes.
struct MeshBounds {
    Vec3 min, max;
};
const MeshBounds& PrimitiveBounds(PrimitiveKind kind);

/// True for flat shapes lying in the xz plane of their object (plane, grid): such a shape can fill the view.
constexpr bool IsFlat(PrimitiveKind kind) {
    return kind == PrimitiveKind::Plane || kind == PrimitiveKind::Grid;
}

/// True for shapes made only of flat faces (box, plane, ring, grid): each triangle's three normals are equal, so
/// without a rim light a face is lit the same all over and the renderer lights it once per vertex.
constexpr bool IsFaceted(PrimitiveKind kind) {
    return kind == PrimitiveKind::Box || kind == PrimitiveKind::Plane || kind == PrimitiveKind::Ring ||
           kind == PrimitiveKind::Grid;
}

} // namespace engine
