/*
 * Decides whether a sphere touches a collider by bringing its centre into the object's local space
 * and comparing squared distances there, which needs no square root. Spheres and capsules add both
 * radii, boxes use a clamped point, and meshes hand their nearby triangles to a callback.
 * Distances carry over because the world transform is taken to be rotation and translation without
 * scale. Exact touching counts as overlap.
 */
#include "platform/physics/sphere_overlap.h"

#include "platform/core/assert.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace engine {
namespace {

// Closest point of triangle abc to p (real-time collision detection's region test).
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const double d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) {
        return a;
    }
    const btVector3 bp = p - b;
    const double d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) {
        return b;
    }
    // With a (0,0,0), b (4,0,0), c (0,4,0) and p (1,-2,0), d1 is 4, d3 is -12 and vc is -128, so
    // the result is a + ab * 4/16 = (1,0,0).
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        return a + ab * (d1 / (d1 - d3));
    }
    const btVector3 cp = p - c;
    const double d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) {
        return c;
    }
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        return a + ac * (d2 / (d2 - d6));
    }
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    }
    // Here p projects inside the face; va, vb and vc are its unscaled weights for a, b and c.
    const double denom = 1.0 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

class SphereTriangleTest : public btTriangleCallback {
public:
    SphereTriangleTest(const btVector3& centre, double radius) : m_centre(centre), m_radius2(radius * radius) {}

    void processTriangle(btVector3* tri, int, int) override {
        // Bullet keeps calling for further triangles, so after a hit the distance work is skipped.
        if (!m_hit && (ClosestOnTriangle(m_centre, tri[0], tri[1], tri[2]) - m_centre).length2() <= m_radius2) {
            m_hit = true;
        }
    }
    bool hit() const { return m_hit; }

private:
    btVector3 m_centre;
    double m_radius2;
    bool m_hit = false;
};

} // namespace

bool SphereOverlapsObject(const btCollisionObject& object, const btVector3& centre, double radius) {
    const btVector3 local = object.getWorldTransform().invXform(centre);
    const btCollisionShape* shape = object.getCollisionShape();
    switch (shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
        const double reach = radius + static_cast<const btSphereShape*>(shape)->getRadius();
        return local.length2() <= reach * reach;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto* capsule = static_cast<const btCapsuleShape*>(shape);
        const int up = capsule->getUpAxis();
        btVector3 onAxis(0, 0, 0);
        // The half height leaves out the caps, so clamping gives the nearest point of the core
        // segment.
        onAxis[up] = std::clamp(local[up], -capsule->getHalfHeight(), capsule->getHalfHeight());
        const double reach = radius + capsule->getRadius();
        return (local - onAxis).length2() <= reach * reach;
    }
    case BOX_SHAPE_PROXYTYPE: {
        // The margin is part of the box's real size. A centre inside clamps to itself, giving
        // distance zero.
        const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        const btVector3 closest(std::clamp(local.x(), -half.x(), half.x()), std::clamp(local.y(), -half.y(), half.y()),
                                std::clamp(local.z(), -half.z(), half.z()));
        return (local - closest).length2() <= radius * radius;
    }
    case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
        SphereTriangleTest test(local, radius);
        // This cube only picks candidates; its corners reach beyond the sphere, so each triangle
        // is still measured.
        const btVector3 reach(radius, radius, radius);
        static_cast<const btConcaveShape*>(shape)->processAllTriangles(&test, local - reach, local + reach);
        return test.hit();
    }
    default:
        ENGINE_ASSERT(false, "sphere overlap asked of a shape the colliders never make");
        return false;
    }
}

} // namespace engine
