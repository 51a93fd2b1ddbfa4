#pragma once

#include "platform/physics/collider.h"

#include <cstdint>

namespace engine {

/// Which sides a character move touched something on.
enum CollisionFlags : uint32_t {
    kCollidedNone = 0,
    kCollidedSides = 1,
    kCollidedAbove = 2,
    kCollidedBelow = 4,
};

/// Upright capsule that walks its object over static geometry: moves sweep the capsule and slide along
/// non-trigger colliders that do not move, on layers that touch the controller's own. It is a collider
/// itself (a fighter's movement body) and reports trigger contacts like any other.
class CharacterController : public Collider {
public:
    /// Units; `height` includes both caps and is at least 2 × `radius`.
    float radius() const { return m_radius; }
    void SetRadius(float radius) { SetField(m_radius, radius); }
    float height() const { return m_height; }
    void SetHeight(float height) { SetField(m_height, height); }
    /// Gap kept between the capsule and what it slides along, units; small against `radius`.
    float skinWidth = 0.02f;
    /// Steepest slope, degrees from flat, that counts as ground.
    float slopeLimit = 45.0f;

    /// Displacement of the last move divided by its duration, units per second.
    Vec3 velocity{0.0f};
    /// The last move ended standing on ground.
    bool isGrounded = false;

    /// Ground move over this frame's delta time: the horizontal part of `speed` (units per second; its
    /// vertical part is ignored) plus the fall speed gravity has built up since the controller last stood
    /// on ground. Returns isGrounded.
    bool SimpleMove(Vec3 speed);
    /// Moves by `motion` units (no gravity), sliding along what it meets; the horizontal part goes first,
    /// then the vertical. Returns the sides touched. Nothing moves while the controller is disabled.
    uint32_t Move(Vec3 motion);

    bool MovesObject() const override { return true; }

protected:
    std::unique_ptr<btCollisionShape> MakeShape() override;
    Vec4 ShapeKey() const override { return Vec4(m_radius, m_height, 0.0f, 0.0f); }

private:
    Vec3 Slide(Vec3 from, Vec3 motion, uint32_t& flags);

    float m_radius = 0.4f;
    float m_height = 2.0f;
    float m_fallSpeed = 0.0f;
};

} // namespace engine
