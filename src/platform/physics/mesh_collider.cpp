/*
 * Checks the vertex and index lists, copies them into arrays laid out for Bullet, and builds a
 * triangle mesh shape over those copies; a null result means no shape was made.
 */
#include "platform/physics/mesh_collider.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"

#include <btBulletCollisionCommon.h>

namespace engine {

// Defined here, where Bullet's header is included: the unique_ptr member needs the full type that
// the class header only forward-declares.
MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape() {
    const size_t triangles = indices.size() / 3;
    if (indices.empty()) {
        return nullptr; // not filled yet
    }
    if (indices.size() % 3 != 0) {
        Log::Line("mesh collider on " + gameObject().name + ": " + std::to_string(indices.size()) +
                  " indexes do not make whole triangles; the collider is left out of physics");
        return nullptr;
    }
    // Bullet follows the indexes straight into the vertex array, so one past the end would read
    // foreign memory.
    for (uint32_t i : indices) {
        if (i >= vertices.size()) {
            Log::Line("mesh collider on " + gameObject().name + ": index " + std::to_string(i) + " is past the " +
                      std::to_string(vertices.size()) + " vertices; the collider is left out of physics");
            return nullptr;
        }
    }
    m_vertexData.clear();
    for (const Vec3& v : vertices) {
        m_vertexData.insert(m_vertexData.end(), {double(v.x), double(v.y), double(v.z)});
    }
    m_indexData.assign(indices.begin(), indices.end());
    // Bullet gets raw pointers and byte strides, 12 per triangle with 4-byte ints and 24 per
    // vertex with 8-byte doubles, so the arrays must not be resized after this.
    m_meshData = std::make_unique<btTriangleIndexVertexArray>(int(triangles), m_indexData.data(), int(3 * sizeof(int)),
                                                              int(vertices.size()), m_vertexData.data(),
                                                              int(3 * sizeof(double)));
    return std::make_unique<btBvhTriangleMeshShape>(m_meshData.get(), true);
}

} // namespace engine
