#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

#include <optional>

namespace engine {

class NavMesh;

/// Walks its object over the scene's navigation mesh as one agent of the NavMesh crowd. It joins the crowd
/// when it becomes live (placed at the mesh point nearest its object) and leaves it when it stops being
/// live. The crowd steps at its own rate in the Animate phase; every frame after that, when the switches
/// are on, the agent places its object between its crowd positions before and after the last step (so the
/// object trails the crowd by up to one step) and turns the object toward its velocity. Moving the object
/// from outside while `updatePosition` is on moves the agent there too (as Warp does).
class NavMeshAgent : public Component {
public:
    /// Top speed, metres per second (>= 0; 0 holds the agent in place).
    float speed() const { return m_speed; }
    void SetSpeed(float metresPerSecond);
    /// Change of velocity per second, metres per second squared.
    float acceleration() const { return m_acceleration; }
    void SetAcceleration(float metresPerSecondSquared);
    /// Turn rate toward the velocity when `updateRotation` is on, degrees per second.
    float angularSpeed = 120.0f;
    /// The agent writes its object's position after each crowd step.
    bool updatePosition = true;
    /// The agent turns its object (yaw only) toward its horizontal velocity.
    bool updateRotation = true;

    /// Asks for a path to the mesh point nearest `target`. False when the agent is not on the crowd or no
    /// mesh lies near the target; the previous destination is kept then.
    bool SetDestination(Vec3 target);
    /// The destination on the mesh, none before the first successful SetDestination or after ResetPath.
    std::optional<Vec3> destination() const { return m_destination; }
    /// Drops the destination; the agent brakes to a stop.
    void ResetPath();

    /// Stops following the path (braking) while keeping the destination; clearing it resumes the walk.
    bool isStopped() const { return m_stopped; }
    void SetStopped(bool stopped);

    /// Moves the agent at once to the mesh point nearest `position` (within 5 m), dropping its path; with
    /// `updatePosition` on the object follows. False, and nothing moves, when no mesh lies that near.
    bool Warp(Vec3 position);

    /// Current velocity, metres per second (zero when off the crowd).
    Vec3 velocity() const;
    /// The agent's own simulated position after the last crowd step (the object, with `updatePosition` on,
    /// is on its way there).
    Vec3 nextPosition() const;
    /// Length of the path still ahead, metres, along its corners to the destination; 0 without one.
    float remainingDistance() const;
    /// On the crowd: live, with a built mesh and a place on it.
    bool isOnNavMesh() const { return m_index >= 0; }

    bool MovesObject() const override { return true; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMesh;

    void JoinCrowd();
    /// Joins at the mesh point nearest `from`; `placeObject` puts the object there too.
    void JoinCrowdAt(Vec3 from, bool placeObject = true);
    /// Onto a new crowd (the old one grew) with its position, previous step's position and velocity.
    void Rejoin(Vec3 position, Vec3 previous, Vec3 velocity);
    void LeaveCrowd();
    void FollowOutsideMove();
    void BeforeCrowdStep();
    void AfterAdvance(float dt, float between);
    void PushParameters();
    bool RequestTarget();
    NavMesh* Nav() const;

    float m_speed = 3.5f;
    float m_acceleration = 8.0f;
    int m_index = -1;
    bool m_stopped = false;
    std::optional<Vec3> m_destination;
    Vec3 m_written{0.0f};  ///< Position last written to the object, to notice outside moves.
    Vec3 m_previous{0.0f}; ///< Crowd position before the last step, where the object's blend starts.
};

} // namespace engine
