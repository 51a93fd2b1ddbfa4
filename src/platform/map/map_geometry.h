#pragma once

#include "platform/core/math.h"

#include <cstdint>
#include <vector>

namespace engine {

struct MapData;

/// The map's solid surfaces as one triangle soup, for the navigation mesh and the static physics mesh.
/// Triangles wind so that (b - a) x (c - a) points out of the solid (up for the ground).
struct MapGeometry {
    enum class Surface : uint8_t { Ground, Obstacle };

    std::vector<Vec3> vertices;
    std::vector<int> indices;      ///< Three per triangle, into `vertices`.
    std::vector<Surface> surfaces; ///< One per triangle: only ground is walkable; obstacles are solid.

    int triangleCount() const { return int(surfaces.size()); }
};

/// Ground rectangle (two triangles) plus twelve triangles per obstacle box.
MapGeometry BuildMapGeometry(const MapData& map);

} // namespace engine
