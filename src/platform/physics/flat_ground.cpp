#include "platform/physics/bullet_convert.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_bullet.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

namespace engine {
// The solid world holds only non-trigger colliders that do not move, so its broadphase is the candidate
// list a fall needs. On open floor that list is the floor alone, and the answer is a subtraction.
std::optional<PhysicsWorld::Sweep> PhysicsWorld::FlatGround(Vec3 centre, float radius, float halfHeight, float drop,
                                                            uint32_t mask, const Collider& self) const {
    // Solid colliders of the mask whose bounds meet the fall's, with the sweep's own filter; counting stops
    // at two, which already means "ask the sweep".
    struct NearSolids : btBroadphaseAabbCallback {
        uint32_t mask = 0;
        const Collider* self = nullptr;
        const btCollisionObject* found = nullptr;
        int count = 0;
        bool process(const btBroadphaseProxy* proxy) override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const auto* c = static_cast<const Collider*>(object->getUserPointer());
            if (count < 2 && c && c != self && !c->m_syncedTrigger && !c->m_moves &&
                (LayerMask(c->m_syncedLayer) & mask)) {
                found = object;
                ++count;
            }
            return true;
        }
    } near;
    near.mask = mask;
    near.self = &self;
    const btVector3 lo(centre.x - radius, centre.y - halfHeight - drop, centre.z - radius);
    const btVector3 hi(centre.x + radius, centre.y + halfHeight, centre.z + radius);
    m_bt->solidBroadphase.aabbTest(lo, hi, near);
    if (near.count == 0) {
        return Sweep{};
    }
    if (near.count > 1) {
        return std::nullopt;
    }
    const auto* box = dynamic_cast<const btBoxShape*>(near.found->getCollisionShape());
    if (!box) {
        return std::nullopt;
    }
    const btTransform& pose = near.found->getWorldTransform();
    // Level only when the box's own up axis is the world's (turned about y, or upside down).
    if (std::abs(pose.getBasis().getColumn(1).y()) < 1.0 - 1e-9) {
        return std::nullopt;
    }
    const btVector3 half = box->getHalfExtentsWithMargin();
    const btVector3 local = pose.getBasis().transpose() * (ToBt(centre) - pose.getOrigin());
    // The whole round foot over the top face: it can only touch the face, flat.
    if (std::abs(local.x()) > half.x() - radius || std::abs(local.z()) > half.z() - radius) {
        return std::nullopt;
    }
    const double gap = (double(centre.y) - halfHeight) - (pose.getOrigin().y() + half.y());
    if (gap < 0.0) {
        return std::nullopt; // already sunk into it: let the sweep sort that out
    }
    if (gap > drop) {
        return Sweep{};
    }
    return Sweep{float(gap / drop), Vec3(0.0f, 1.0f, 0.0f), true};
}

} // namespace engine
