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
    /// Vertices in the object's frame, units; three indexes per triangle. Set before the collider is
    /// enabled; read each time it enters the physics world. A mesh with no triangle takes no part.
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;

protected:
    std::unique_ptr<btCollisionShape> MakeShape() override;

private:
    // Bullet keeps pointers into these while the shape lives.
    std::vector<double> m_vertexData;
    std::vector<int> m_indexData;
    std::unique_ptr<btTriangleIndexVertexArray> m_meshData;
};

} // namespace engine
