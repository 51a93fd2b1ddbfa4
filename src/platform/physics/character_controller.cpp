#include "platform/physics/character_controller.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace engine {
namespace {
// Enough to go round an inside corner and settle; more only chases rounding errors.
constexpr int kMaxSlides = 4;
constexpr float kMinMove = 1e-5f;
} // namespace

std::unique_ptr<btCollisionShape> CharacterController::MakeShape() {
    if (!(m_radius > 0.0f) || m_height < 2.0f * m_radius) {
        Log::Line("character controller on " + gameObject().name + ": radius " + std::to_string(m_radius) +
                  " and height " + std::to_string(m_height) +
                  " make no capsule (radius above 0, height at least twice it); it is left out of physics");
        return nullptr;
    }
    return std::make_unique<btCapsuleShape>(m_radius, m_height - 2.0f * m_radius);
}

bool CharacterController::SimpleMove(Vec3 speed) {
    const float dt = gameObject().world().deltaTime();
    if (isGrounded) {
        m_fallSpeed = 0.0f;
    }
    m_fallSpeed += kGravity.y * dt;
    Move(Vec3(speed.x * dt, m_fallSpeed * dt, speed.z * dt));
    if (isGrounded) {
        m_fallSpeed = 0.0f;
    }
    return isGrounded;
}

uint32_t CharacterController::Move(Vec3 motion) {
    if (!isActiveAndEnabled()) {
        return kCollidedNone;
    }
    Transform& t = transform();
    const Vec3 start = t.position();
    const Vec3 offset = t.rotation() * center();
    uint32_t flags = kCollidedNone;
    Vec3 pos = start + offset;
    // Horizontal first, then vertical, so walking never rubs against the ground and falling never pushes
    // the capsule sideways.
    pos = Slide(pos, Vec3(motion.x, 0.0f, motion.z), flags);
    pos = Slide(pos, Vec3(0.0f, motion.y, 0.0f), flags);
    const Vec3 end = pos - offset;
    t.SetPosition(end);
    const float dt = gameObject().world().deltaTime();
    velocity = dt > 0.0f ? (end - start) / dt : Vec3(0.0f);
    isGrounded = (flags & kCollidedBelow) != 0;
    if (PhysicsWorld* pw = physics()) {
        pw->SyncCollider(*this); // queries later in this phase see the controller where it now stands
    }
    return flags;
}

Vec3 CharacterController::Slide(Vec3 pos, Vec3 motion, uint32_t& flags) {
    PhysicsWorld* pw = physics();
    if (!pw) {
        return pos + motion;
    }
    const auto& capsule = static_cast<const btConvexShape&>(*shape());
    const uint32_t mask = pw->layers().TouchMask(gameObject().layer());
    const btQuaternion upright = btQuaternion::getIdentity();
    const float groundCos = std::cos(glm::radians(slopeLimit));
    Vec3 remaining = motion;
    for (int i = 0; i < kMaxSlides; ++i) {
        const float dist = glm::length(remaining);
        if (dist < kMinMove) {
            break;
        }
        const Vec3 dir = remaining / dist;
        // Sweep a skin further than the move so surfaces within the skin are found and kept at that gap.
        // A straight fall onto open floor, or a level walk over it, needs no general sweep.
        // A level walk never meets what lies wholly below its foot, so the sweep skips that.
        std::optional<PhysicsWorld::Sweep> flat;
        double floor = -std::numeric_limits<double>::infinity();
        if (remaining.x == 0.0f && remaining.z == 0.0f && remaining.y < 0.0f) {
            flat = pw->FlatGround(pos, m_radius, 0.5f * m_height, dist + skinWidth, mask, *this);
        } else if (remaining.y == 0.0f) {
            floor = double(pos.y) - 0.5 * m_height;
            if (pw->OpenFloor(pos, m_radius, 0.5f * m_height, dir * (dist + skinWidth), mask, *this)) {
                flat = PhysicsWorld::Sweep{};
            }
        }
        const btTransform from(upright, ToBt(pos));
        const btTransform to(upright, ToBt(pos + dir * (dist + skinWidth)));
        const PhysicsWorld::Sweep hit = flat ? *flat : pw->SweepConvex(capsule, from, to, mask, *this, floor);
        if (!hit.hit) {
            pos += remaining;
            break;
        }
        const float travel = std::clamp(hit.fraction * (dist + skinWidth) - skinWidth, 0.0f, dist);
        pos += dir * travel;
        if (hit.normal.y >= groundCos) {
            flags |= kCollidedBelow;
        } else if (hit.normal.y <= -groundCos) {
            flags |= kCollidedAbove;
        } else {
            flags |= kCollidedSides;
        }
        remaining -= dir * travel;
        remaining -= hit.normal * glm::dot(remaining, hit.normal);
    }
    return pos;
}

} // namespace engine
