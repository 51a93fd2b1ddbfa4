#include "platform/graphics/primitive_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {
namespace {

struct Case {
    PrimitiveKind kind;
    const char* name;
    Vec3 min, max;
};

const Case kCases[] = {
    {PrimitiveKind::Box, "box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveKind::Sphere, "sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveKind::Capsule, "capsule", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
    {PrimitiveKind::Cylinder, "cylinder", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
    {PrimitiveKind::Cone, "cone", {-0.5f, 0.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
    {PrimitiveKind::Plane, "plane", {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}},
    {PrimitiveKind::Ring, "ring", {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}},
};

TEST(PrimitiveMesh, EveryShapeHasItsUnitSizeUnitNormalsAndFrontFacesOutward) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const MeshData& mesh = PrimitiveMesh(c.kind);
        ASSERT_FALSE(mesh.indices.empty());
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        Vec3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : mesh.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(lo[axis], c.min[axis], 1e-4f) << "axis " << axis;
            EXPECT_NEAR(hi[axis], c.max[axis], 1e-4f) << "axis " << axis;
        }
        int wrong = 0;
        for (size_t t = 0; t < mesh.indices.size(); t += 3) {
            ASSERT_LT(mesh.indices[t + 2], mesh.vertices.size());
            const MeshVertex& a = mesh.vertices[mesh.indices[t]];
            const MeshVertex& b = mesh.vertices[mesh.indices[t + 1]];
            const MeshVertex& d = mesh.vertices[mesh.indices[t + 2]];
            const Vec3 cross = glm::cross(b.position - a.position, d.position - a.position);
            // Left-handed frame: a face seen from outside is counter-clockwise on screen, which makes this
            // cross product point into the surface; the renderer culls the other side.
            if (glm::dot(cross, a.normal + b.normal + d.normal) >= 0.0f) {
                ++wrong;
            }
            // Each face's geometric normal agrees with its vertex normals (smooth shapes within their
            // tessellation), so lighting matches the silhouette.
            EXPECT_GT(glm::dot(-glm::normalize(cross), glm::normalize(a.normal + b.normal + d.normal)), 0.5f);
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(PrimitiveMesh, SidesOfRoundShapesPointAwayFromTheAxis) {
    // A mesh wound right but with inverted normals would light from inside; check outward on the sides.
    for (PrimitiveKind kind : {PrimitiveKind::Sphere, PrimitiveKind::Capsule, PrimitiveKind::Cylinder}) {
        for (const MeshVertex& v : PrimitiveMesh(kind).vertices) {
            const Vec2 radial{v.position.x, v.position.z};
            if (glm::length(radial) > 0.45f && std::abs(v.normal.y) < 0.9f) { // not the flat caps
                EXPECT_GT(glm::dot(Vec2(v.normal.x, v.normal.z), radial), 0.0f);
            }
        }
    }
}

// The renderer lights faceted shapes once per vertex; that is only right where every triangle is flat.
TEST(PrimitiveMesh, FacetedShapesAreExactlyThoseWithFlatTriangles) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const MeshData& mesh = PrimitiveMesh(c.kind);
        bool flat = true;
        for (size_t t = 0; t < mesh.indices.size() && flat; t += 3) {
            const Vec3 n = mesh.vertices[mesh.indices[t]].normal;
            flat = n == mesh.vertices[mesh.indices[t + 1]].normal && n == mesh.vertices[mesh.indices[t + 2]].normal;
        }
        EXPECT_EQ(IsFaceted(c.kind), flat);
        const MeshBounds& b = PrimitiveBounds(c.kind);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(b.min[axis], c.min[axis], 1e-4f) << "axis " << axis;
            EXPECT_NEAR(b.max[axis], c.max[axis], 1e-4f) << "axis " << axis;
        }
    }
}

// A grid whose middle is hidden is drawn from an offset, so its first triangles must be exactly the middle
// rings' cells: a cell out of order would leave a hole in the sea beyond the island, or draw under it.
TEST(PrimitiveMesh, GridCellsComeRingByRingFromTheMiddle) {
    const MeshData& grid = PrimitiveMesh(PrimitiveKind::Grid);
    ASSERT_EQ(grid.indices.size(), GridMiddleIndices(kGridRings));
    const float cell = 1.0f / float(kGridCells);
    for (int rings : {1, 6, kGridRings - 1}) {
        SCOPED_TRACE(rings);
        const float middle = float(rings) * cell; // half the width of the middle rings, unit sizes
        for (size_t t = 0; t < grid.indices.size(); t += 3) {
            Vec3 centre(0.0f);
            for (size_t i = 0; i < 3; ++i) {
                centre += grid.vertices[grid.indices[t + i]].position / 3.0f;
            }
            const bool inside = std::max(std::abs(centre.x), std::abs(centre.z)) < middle;
            ASSERT_EQ(inside, t < GridMiddleIndices(rings)) << "triangle " << t / 3;
        }
    }
}

} // namespace
} // namespace engine
