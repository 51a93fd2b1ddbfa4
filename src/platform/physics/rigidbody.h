#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class PhysicsWorld;

/// Acceleration of falling bodies and controllers, units per second squared.
inline constexpr Vec3 kGravity{0.0f, -9.81f, 0.0f};

/// A body that physics moves: each fixed step a non-kinematic body gains gravity (when `useGravity`) and
/// moves its object by `velocity`. There is no solver: it never bounces or stops on contact and passes
/// through everything; the game reacts to its trigger contacts instead. Its colliders are those on its
/// object and below.
class Rigidbody : public Component {
public:
    /// Units per second, world space.
    Vec3 velocity{0.0f};
    bool useGravity = true;
    /// A kinematic body stays where code puts it: no gravity, no integration of `velocity`.
    bool isKinematic = false;

    bool MovesObject() const override { return true; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* m_physics = nullptr;
    size_t m_index = 0;
};

} // namespace engine
