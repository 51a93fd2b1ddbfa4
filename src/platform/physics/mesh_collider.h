#pragma once

#include "platform/physics/collider.h"

#include <cstdint>
#include <memory>
#include <vector>

class btTriangleIndexVertexArray;

namespace engine {

/// Static triangle mesh in the object's frame (ground, walls, props). Meant for objects that do not move;
/// moving one by code still works but rebuilds nothing, it only moves the whole mesh.
class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    /// Vertices in the object's frame, units; three indexes per triangle. Fill them before the collider
    /// is live (in a template, or disabled): the mesh is read when it enters the world, and one that enters
    /// with no triangle stays out until it is enabled again.
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;

protected:
    std::unique_ptr<btCollisionShape> MakeShape() override;
    /// The counts it entered with: a refill needs a disable and enable.
    Vec4 ShapeKey() const override { return Vec4(float(vertices.size()), float(indices.size()), 0.0f, 0.0f); }

private:
    // Bullet keeps pointers into these while the shape lives.
    std::vector<double> m_vertexData;
    std::vector<int> m_indexData;
    std::unique_ptr<btTriangleIndexVertexArray> m_meshData;
};

} // namespace engine
