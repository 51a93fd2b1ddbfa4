/*
 * Puts one game object on the navigation crowd and keeps the two in step. The agent registers with
 * the world's NavMesh when enabled; its crowd index is -1 while it is off the crowd, and calls
 * that need the crowd then return early. The destination and stop flag live here, not in the
 * crowd, so they survive a rebuilt or enlarged crowd. Each frame NavMesh first lets the agent
 * follow an outside move, then announces every crowd step, and last has it write the object's
 * position and facing.
 */
#include "platform/nav/nav_mesh_agent.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/nav/nav_mesh.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// How far a destination or a warp may lie off the mesh and still be snapped onto it, metres.
constexpr float kSnapDistance = 5.0f;
// Below this speed the agent keeps its facing instead of turning toward noise.
constexpr float kMinTurnSpeed = 0.1f;
// Longer paths are measured up to the last corner that fits.
constexpr int kMaxStraightPath = 64;

Vec3 ToVec3(const float* v) {
    return {v[0], v[1], v[2]};
}

std::string Describe(Vec3 p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

} // namespace

NavMesh* NavMeshAgent::Nav() const {
    return gameObject().world().GetSystem<NavMesh>();
}

void NavMeshAgent::SetSpeed(float metresPerSecond) {
    // Kept even while off the crowd; JoinCrowdAt passes it on at the next join.
    m_speed = std::max(0.0f, metresPerSecond);
    PushParameters();
}

void NavMeshAgent::SetAcceleration(float metresPerSecondSquared) {
    m_acceleration = std::max(0.0f, metresPerSecondSquared);
    PushParameters();
}

void NavMeshAgent::OnEnable() {
    if (NavMesh* nav = Nav()) {
        nav->Register(*this);
    } else {
        Log::Line("NavMeshAgent on '" + gameObject().name + "': the world has no NavMesh; the agent stays put");
    }
}

void NavMeshAgent::OnDisable() {
    if (NavMesh* nav = Nav()) {
        nav->Unregister(*this);
    }
}

void NavMeshAgent::JoinCrowd() {
    JoinCrowdAt(transform().position());
}

// A growing crowd passes false for placeObject: the object then stays at its blended position, and
// m_written still matches it, so the swap is not taken for an outside move.
void NavMeshAgent::JoinCrowdAt(Vec3 from, bool placeObject) {
    NavMesh* nav = Nav();
    if (m_index >= 0 || !nav || !nav->crowd()) {
        return;
    }
    const std::optional<Vec3> place = nav->Nearest(from, kSnapDistance);
    if (!place) {
        Log::Line("NavMeshAgent on '" + gameObject().name + "': no navigation mesh within " +
                  std::to_string(kSnapDistance) + " m of " + Describe(from) + "; the agent stays off the crowd");
        return;
    }
    dtCrowdAgentParams params{};
    params.radius = nav->def().agentRadius;
    params.height = nav->def().agentHeight;
    params.maxAcceleration = m_acceleration;
    params.maxSpeed = m_speed;
    params.collisionQueryRange = params.radius * 12.0f;
    params.pathOptimizationRange = params.radius * 30.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    params.obstacleAvoidanceType = 0;
    params.queryFilterType = 0;
    params.separationWeight = 2.0f;
    if (!nav->MakeRoom()) {
        Log::Line("NavMeshAgent on '" + gameObject().name + "': the crowd is full (" + std::to_string(nav->capacity()) +
                  " agents) and cannot grow; the agent stays off the crowd");
        return;
    }
    // MakeRoom may have replaced the crowd, so it is fetched again here instead of being held from
    // above.
    m_index = nav->crowd()->addAgent(&place->x, &params);
    if (m_index < 0) {
        Log::Line("NavMeshAgent on '" + gameObject().name + "': the crowd refused it; the agent stays off the crowd");
        return;
    }
    nav->Joined();
    // Starting both ends of the blend at one point keeps the object from sliding in from an old
    // position.
    m_previous = *place;
    if (placeObject) {
        m_written = *place;
        if (updatePosition) {
            transform().SetPosition(*place);
        }
    }
    if (m_destination && !m_stopped) {
        RequestTarget();
    }
}

void NavMeshAgent::Rejoin(Vec3 position, Vec3 previous, Vec3 velocity) {
    JoinCrowdAt(position, false);
    if (m_index < 0) {
        return;
    }
    // JoinCrowdAt set this to the snapped place; the old value lets the blend go on where it was.
    m_previous = previous;
    dtCrowdAgent* agent = Nav()->crowd()->getEditableAgent(m_index);
    // A fresh slot starts at rest. Restoring the actual and both planned velocities keeps the
    // agent from braking when the crowd is swapped.
    dtVcopy(agent->vel, &velocity.x);
    dtVcopy(agent->nvel, &velocity.x);
    dtVcopy(agent->dvel, &velocity.x);
}

void NavMeshAgent::LeaveCrowd() {
    if (m_index < 0) {
        return;
    }
    if (NavMesh* nav = Nav(); nav && nav->crowd()) {
        nav->crowd()->removeAgent(m_index);
        nav->Left();
    }
    m_index = -1;
}

void NavMeshAgent::PushParameters() {
    NavMesh* nav = Nav();
    if (m_index < 0 || !nav || !nav->crowd()) {
        return;
    }
    // Edits a copy of the current parameters, so the other values from the join stay as they are.
    dtCrowdAgentParams params = nav->crowd()->getAgent(m_index)->params;
    params.maxSpeed = m_speed;
    params.maxAcceleration = m_acceleration;
    nav->crowd()->updateAgentParameters(m_index, &params);
}

// Callers make sure the agent is on the crowd and has a destination. The polygon is looked up anew
// each time because references from a replaced mesh do not carry over.
bool NavMeshAgent::RequestTarget() {
    uint64_t ref = 0;
    NavMesh* nav = Nav();
    if (!nav->Nearest(*m_destination, kSnapDistance, &ref)) {
        return false;
    }
    return nav->crowd()->requestMoveTarget(m_index, dtPolyRef(ref), &m_destination->x);
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    if (m_index < 0) {
        return false;
    }
    const std::optional<Vec3> onMesh = Nav()->Nearest(target, kSnapDistance);
    if (!onMesh) {
        return false;
    }
    // The snapped point is stored. While stopped that is all that happens, and SetStopped(false)
    // requests the path later.
    m_destination = onMesh;
    return m_stopped || RequestTarget();
}

void NavMeshAgent::ResetPath() {
    m_destination.reset();
    if (m_index >= 0) {
        Nav()->crowd()->resetMoveTarget(m_index);
    }
}

void NavMeshAgent::SetStopped(bool stopped) {
    if (stopped == m_stopped) {
        return;
    }
    m_stopped = stopped;
    if (m_index < 0) {
        return;
    }
    if (stopped) {
        Nav()->crowd()->resetMoveTarget(m_index);
    } else if (m_destination) {
        RequestTarget();
    }
}

bool NavMeshAgent::Warp(Vec3 position) {
    if (m_index < 0) {
        return false;
    }
    // Tested before leaving, so a warp to a place with no mesh nearby changes nothing.
    if (!Nav()->Nearest(position, kSnapDistance)) {
        return false;
    }
    // The crowd cannot teleport an agent; leave and join again at the new place.
    LeaveCrowd();
    // Cleared before joining, or JoinCrowdAt would ask for a path to the old destination.
    m_destination.reset();
    JoinCrowdAt(position);
    return m_index >= 0;
}

Vec3 NavMeshAgent::velocity() const {
    if (m_index < 0) {
        return Vec3(0.0f);
    }
    return ToVec3(Nav()->crowd()->getAgent(m_index)->vel);
}

Vec3 NavMeshAgent::nextPosition() const {
    if (m_index < 0) {
        return transform().position();
    }
    return ToVec3(Nav()->crowd()->getAgent(m_index)->npos);
}

float NavMeshAgent::remainingDistance() const {
    if (m_index < 0 || !m_destination) {
        return 0.0f;
    }
    NavMesh* nav = Nav();
    const dtCrowdAgent* agent = nav->crowd()->getAgent(m_index);
    const Vec3 from = ToVec3(agent->npos);
    if (agent->targetState != DT_CROWDAGENT_TARGET_VALID) {
        // No path yet (requested this frame, or stopped): the straight line is the best guess.
        return glm::distance(from, *m_destination);
    }
    float straight[kMaxStraightPath * 3];
    int count = 0;
    const dtPathCorridor& corridor = agent->corridor;
    if (dtStatusFailed(nav->query()->findStraightPath(agent->npos, corridor.getTarget(), corridor.getPath(),
                                                      corridor.getPathCount(), straight, nullptr, nullptr, &count,
                                                      kMaxStraightPath))) {
        return glm::distance(from, *m_destination);
    }
    float length = 0.0f;
    Vec3 last = from;
    for (int i = 0; i < count; ++i) {
        const Vec3 p = ToVec3(&straight[i * 3]);
        length += glm::distance(last, p);
        last = p;
    }
    return length;
}

void NavMeshAgent::FollowOutsideMove() {
    if (m_index < 0 || !updatePosition) {
        return;
    }
    // Game code placed the object (a respawn, say): the agent goes with it and keeps its destination.
    const Vec3 now = transform().position();
    // The limit is squared, so moves up to 1 mm are ignored. Warp drops the destination, hence the
    // copy. If no mesh is near enough the warp fails, and AfterAdvance puts the object back on the
    // agent's course.
    if (SqrMagnitude(now - m_written) > 1e-6f) {
        const std::optional<Vec3> keep = m_destination;
        if (Warp(now) && keep) {
            SetDestination(*keep);
        }
    }
}

void NavMeshAgent::BeforeCrowdStep() {
    if (m_index >= 0) {
        m_previous = ToVec3(Nav()->crowd()->getAgent(m_index)->npos);
    }
}

void NavMeshAgent::AfterAdvance(float dt, float between) {
    if (m_index < 0) {
        return;
    }
    const dtCrowdAgent* agent = Nav()->crowd()->getAgent(m_index);
    if (updatePosition) {
        // m_written records what the agent itself placed, which is what FollowOutsideMove compares
        // against. With between at 0.4, an agent that stepped from x 1.0 to 1.2 is placed at 1.08.
        m_written = glm::mix(m_previous, ToVec3(agent->npos), between);
        transform().SetPosition(m_written);
    }
    const Vec3 v = ToVec3(agent->vel);
    if (updateRotation && v.x * v.x + v.z * v.z > kMinTurnSpeed * kMinTurnSpeed) {
        const float current = YawAngle(transform().rotation());
        const float wanted = glm::degrees(std::atan2(v.x, v.z));
        // Takes the short way round: from 170 to -170 degrees the raw difference is -340, which
        // becomes 20. The clamp then limits the turn to angularSpeed degrees a second.
        const float delta = std::remainder(wanted - current, 360.0f);
        const float step = std::clamp(delta, -angularSpeed * dt, angularSpeed * dt);
        transform().SetRotation(Yaw(current + step));
    }
}

} // namespace engine
