#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {
class NavMeshAgent;
}

namespace fighter {

/// The input source a fighter asks each frame: attack, roll, where to move and how fast it moves. The base
/// gives neutral answers; the local controls, the bot brain and the tutorial dummy override it.
class CharacterInput : public engine::Component {
public:
    /// The agent that steers this fighter over the navigation mesh; none for the local player.
    engine::NavMeshAgent* agent() const { return m_agent; }
    void SetAgent(engine::NavMeshAgent* agent) { m_agent = agent; }

    virtual bool GetAttackDown() { return false; }
    virtual bool GetRollDown() { return false; }
    /// World-space move direction, length 0 to 1.
    virtual engine::Vec3 GetMove() { return engine::Vec3(0.0f); }
    virtual float GetForward() { return 0.0f; }
    /// Current movement speed, units per second.
    virtual float GetSpeed() { return 0.0f; }

private:
    engine::NavMeshAgent* m_agent = nullptr;
};

} // namespace fighter
