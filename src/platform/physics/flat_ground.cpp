#include "platform/physics/bullet_convert.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_bullet.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {
// The solid world holds only non-trigger colliders that do not move, so its broadphase is the candidate
// list a character move needs. On open floor that list is the floor alone, and the answer is a subtraction.
PhysicsWorld::NearSolid PhysicsWorld::NearSolids(Vec3 lo, Vec3 hi, uint32_t mask, const Collider& self) const {
    // Solid colliders of the mask whose bounds meet the move's, with the sweep's own filter; counting stops
    // at two, which already means "ask the sweep".
    struct Near : btBroadphaseAabbCallback {
        uint32_t mask = 0;
        const Collider* self = nullptr;
        NearSolid result;
        bool process(const btBroadphaseProxy* proxy) override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const auto* c = static_cast<const Collider*>(object->getUserPointer());
            if (result.count < 2 && c && c != self && !c->m_syncedTrigger && !c->m_moves &&
                (LayerMask(c->m_syncedLayer) & mask)) {
                result.object = object;
                ++result.count;
            }
            return true;
        }
    } near;
    near.mask = mask;
    near.self = &self;
    m_bt->solidBroadphase.aabbTest(ToBt(lo), ToBt(hi), near);
    return near.result;
}

namespace {
// A box whose own up axis is the world's (turned about y, or upside down), so its top is level.
bool LevelBox(const btCollisionObject& object) {
    return dynamic_cast<const btBoxShape*>(object.getCollisionShape()) &&
           std::abs(object.getWorldTransform().getBasis().getColumn(1).y()) >= 1.0 - 1e-9;
}

// Height of a level box's top face.
double BoxTop(const btCollisionObject& object) {
    const auto& box = static_cast<const btBoxShape&>(*object.getCollisionShape());
    return object.getWorldTransform().getOrigin().y() + box.getHalfExtentsWithMargin().y();
}
} // namespace

std::optional<PhysicsWorld::Sweep> PhysicsWorld::FlatGround(Vec3 centre, float radius, float halfHeight, float drop,
                                                            uint32_t mask, const Collider& self) const {
    const NearSolid near = NearSolids(Vec3(centre.x - radius, centre.y - halfHeight - drop, centre.z - radius),
                                      Vec3(centre.x + radius, centre.y + halfHeight, centre.z + radius), mask, self);
    if (near.count == 0) {
        return Sweep{};
    }
    if (near.count > 1 || !LevelBox(*near.object)) {
        return std::nullopt;
    }
    const btTransform& pose = near.object->getWorldTransform();
    const btVector3 half = static_cast<const btBoxShape&>(*near.object->getCollisionShape()).getHalfExtentsWithMargin();
    const btVector3 local = pose.getBasis().transpose() * (ToBt(centre) - pose.getOrigin());
    // The whole round foot over the top face: it can only touch the face, flat.
    if (std::abs(local.x()) > half.x() - radius || std::abs(local.z()) > half.z() - radius) {
        return std::nullopt;
    }
    const double gap = (double(centre.y) - halfHeight) - BoxTop(*near.object);
    if (gap < 0.0) {
        return std::nullopt; // already sunk into it: let the sweep sort that out
    }
    if (gap > drop) {
        return Sweep{};
    }
    return Sweep{float(gap / drop), Vec3(0.0f, 1.0f, 0.0f), true};
}

bool PhysicsWorld::WhollyBelow(const btBroadphaseProxy& proxy, double height) {
    const auto& object = *static_cast<const btCollisionObject*>(proxy.m_clientObject);
    return proxy.m_aabbMax.y() <= height || (LevelBox(object) && BoxTop(object) <= height);
}

bool PhysicsWorld::OpenFloor(Vec3 centre, float radius, float halfHeight, Vec3 motion, uint32_t mask,
                             const Collider& self) const {
    // A solid wholly below the foot cannot be met by a level walk, however many floor tiles lie under it;
    // anything else near asks the sweep.
    struct Blocking : btBroadphaseAabbCallback {
        uint32_t mask = 0;
        const Collider* self = nullptr;
        double foot = 0.0;
        bool found = false;
        bool process(const btBroadphaseProxy* proxy) override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const auto* c = static_cast<const Collider*>(object->getUserPointer());
            if (found || !c || c == self || c->m_syncedTrigger || c->m_moves || !(LayerMask(c->m_syncedLayer) & mask)) {
                return true;
            }
            found = !WhollyBelow(*proxy, foot);
            return true;
        }
    } blocking;
    blocking.mask = mask;
    blocking.self = &self;
    blocking.foot = double(centre.y) - halfHeight;
    const Vec3 end = centre + motion;
    const Vec3 lo(std::min(centre.x, end.x) - radius, centre.y - halfHeight, std::min(centre.z, end.z) - radius);
    const Vec3 hi(std::max(centre.x, end.x) + radius, centre.y + halfHeight, std::max(centre.z, end.z) + radius);
    m_bt->solidBroadphase.aabbTest(ToBt(lo), ToBt(hi), blocking);
    return !blocking.found;
}

} // namespace engine
