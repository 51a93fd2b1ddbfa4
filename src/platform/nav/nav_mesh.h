#pragma once

#include "platform/core/frame.h"
#include "platform/core/math.h"
#include "platform/map/map_data.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;

namespace engine {

class NavMeshAgent;

/// Creation parameters of the navigation mesh and its crowd. Lengths in metres, angles in degrees.
struct NavMeshDef {
    float cellSize = 0.25f;   ///< Horizontal voxel size; smaller is finer and slower to build.
    float cellHeight = 0.2f;  ///< Vertical voxel size.
    float agentRadius = 0.5f; ///< Walls are kept this far from the walkable area.
    float agentHeight = 2.0f; ///< Lowest ceiling an agent fits under.
    float agentClimb = 0.4f;  ///< Highest step an agent walks up.
    float agentMaxSlope = 45.0f;
    /// Agents the crowd holds at first; it grows eightfold whenever an agent finds it full, up to kMaxCrowd.
    int maxAgents = 128;
    /// Crowd steps per second of game time. Between steps the agents' objects are placed between their
    /// last two crowd positions, so motion stays smooth at any frame rate.
    float crowdRate = 20.0f;
};

/// Outcome of a mesh build: `ok`, or a message naming the map and the step that failed.
struct NavBuildStatus {
    bool ok = false;
    std::string message;
};

/// The scene's navigation mesh (a Recast solo mesh) and the DetourCrowd that moves every NavMeshAgent.
/// Plugs into the frame as a System: in the Animate phase the crowd takes as many steps of 1/crowdRate
/// seconds as the scaled game time allows, then every agent places its object between its positions
/// before and after the last step. It may also be used on its own (map validation, tools) without a World.
class NavMesh : public System {
public:
    /// Most agents one crowd can hold (Detour files them under 16-bit ids).
    static constexpr int kMaxCrowd = 65535;
    /// Half-size of the first search box of a wide Nearest(), metres; wider ones grow by four.
    static constexpr float kFirstReach = 2.0f;

    explicit NavMesh(NavMeshDef def = {});
    ~NavMesh() override;
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Builds the mesh of a map, replacing any previous one (agents on the crowd are re-added at their
    /// positions). On failure the mesh is empty, every query answers none, and the status says why.
    NavBuildStatus Build(const MapData& map);
    bool built() const { return m_mesh != nullptr; }
    const NavMeshDef& def() const { return m_def; }

    /// The nearest point of the mesh to `point` within `maxDistance` metres (any area), or none.
    /// `polyRef`, when given, receives the Detour polygon of the point.
    std::optional<Vec3> Nearest(Vec3 point, float maxDistance, uint64_t* polyRef = nullptr) const;

    /// The navigation snap for game code: Nearest() on the current World's mesh; none without one.
    static std::optional<Vec3> SamplePosition(Vec3 point, float maxDistance);

    /// Figures of the built mesh (0 when none): polygon count, walkable area in square metres, build time.
    int polyCount() const;
    float walkableArea() const;
    double buildMilliseconds() const { return m_buildMs; }
    /// Polygons reachable from the first polygon over the polygon links (equals polyCount() when the
    /// walkable area is one connected region).
    int ConnectedPolyCount() const;

    /// Detour objects for the agents; valid while the mesh is built, do not store.
    dtNavMeshQuery* query() const { return m_query.get(); }
    dtCrowd* crowd() const { return m_crowd.get(); }
    const dtQueryFilter& filter() const;

    void Advance(float dt) override;
    void SceneUnloaded() override;

    // ---- Called by NavMeshAgent ----
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    /// An agent is about to join: grows a full crowd. False when there is no room.
    bool MakeRoom();
    void Joined() { ++m_onCrowd; }
    void Left() { --m_onCrowd; }
    int capacity() const { return m_capacity; }

private:
    struct DetourDeleter {
        void operator()(dtNavMesh* p) const;
        void operator()(dtNavMeshQuery* p) const;
        void operator()(dtCrowd* p) const;
    };

    /// Detour's nearest polygon and point within a box of half-size `maxDistance`; false when none.
    bool FindNearest(Vec3 point, float maxDistance, uint64_t& ref, float nearest[3]) const;
    void Clear();
    std::unique_ptr<dtCrowd, DetourDeleter> MakeCrowd(int capacity) const;
    /// Makes room for one more agent: a crowd eight times as large, every agent on it again where it stood, at its
    /// velocity and toward its destination. False when the crowd cannot grow.
    bool Grow();

    NavMeshDef m_def;
    std::unique_ptr<dtNavMesh, DetourDeleter> m_mesh;
    std::unique_ptr<dtNavMeshQuery, DetourDeleter> m_query;
    std::unique_ptr<dtCrowd, DetourDeleter> m_crowd;
    std::unique_ptr<dtQueryFilter> m_filter;
    std::vector<NavMeshAgent*> m_agents; ///< Live agents in the order they became live; they unregister in OnDisable.
    double m_buildMs = 0.0;
    int m_capacity = 0;
    int m_onCrowd = 0;
    double m_crowdTime = 0.0; ///< Game time not yet stepped by the crowd, seconds.
};

} // namespace engine
