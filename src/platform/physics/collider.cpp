/*
 * Takes colliders in and out of the physics world as they are enabled, disabled or destroyed, and
 * builds the Bullet shapes of spheres, capsules and boxes. OnEnable looks the world up; afterwards
 * m_physics decides whether field changes and removal have anything to notify. A radius or box
 * side not above zero is logged and yields no shape.
 */
#include "platform/physics/collider.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace engine {
namespace {
uint64_t g_nextSerial = 1;

bool Positive(float value, const char* what, const Collider& c) {
    // Testing for above zero makes NaN fail too.
    if (value > 0.0f) {
        return true;
    }
    Log::Line(std::string("collider on ") + c.gameObject().name + ": " + what + " " + std::to_string(value) +
              " is not above 0; the collider is left out of physics");
    return false;
}
} // namespace

Collider::Collider() : m_serial(g_nextSerial++) {}

Collider::~Collider() {
    if (m_physics) {
        m_physics->Remove(*this);
    }
}

void Collider::FieldsChanged() {
    // Outside the world there is nothing to update: the shape is built from the current fields on
    // entry.
    if (m_physics) {
        m_physics->Touch(*this);
    }
}

int Collider::layer() const {
    return gameObject().layer();
}

Rigidbody* Collider::attachedRigidbody() const {
    return GetComponentInParent<Rigidbody>();
}

void Collider::OnEnable() {
    if (PhysicsWorld* pw = gameObject().world().GetSystem<PhysicsWorld>()) {
        pw->Add(*this);
    }
}

void Collider::OnDisable() {
    if (m_physics) {
        m_physics->Remove(*this);
    }
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape() {
    if (!Positive(m_radius, "radius", *this)) {
        return nullptr;
    }
    return std::make_unique<btSphereShape>(m_radius);
}

// Radius 0.5 and height 2 leave a straight part of 1; a height under twice the radius clamps it to
// 0, leaving a sphere.
std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape() {
    if (!Positive(m_radius, "radius", *this)) {
        return nullptr;
    }
    // Bullet's capsule height is the straight part between the caps.
    return std::make_unique<btCapsuleShape>(m_radius, std::max(0.0f, m_height - 2.0f * m_radius));
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape() {
    const float smallest = std::min({m_size.x, m_size.y, m_size.z});
    if (!Positive(smallest, "smallest size", *this)) {
        return nullptr;
    }
    // Bullet takes half extents. The margin stays within half the smallest one: a side of 0.02
    // gets 0.005, a side of 1 gets 0.01.
    auto box = std::make_unique<btBoxShape>(btVector3(m_size.x, m_size.y, m_size.z) * 0.5);
    // A thin margin keeps the box's corners close to sharp; the margin is inside the extents.
    box->setMargin(std::min(0.01, double(smallest) * 0.25));
    return box;
}

} // namespace engine
