/*
 * Enters a body into its world's physics system on enable, if there is one, and takes it out on
 * disable through m_physics.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"

namespace engine {

void Rigidbody::OnEnable() {
    if (PhysicsWorld* pw = gameObject().world().GetSystem<PhysicsWorld>()) {
        pw->Add(*this);
    }
}

void Rigidbody::OnDisable() {
    if (m_physics) {
        m_physics->Remove(*this);
    }
}

} // namespace engine
