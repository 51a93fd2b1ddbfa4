/*
 * Voxelizes a map's triangles with Recast, turns the walkable part into a single-tile Detour mesh,
 * and steps a Detour crowd over it. Build runs the whole pipeline, then lets the registered agents
 * join; Nearest and the figures read the finished mesh. Agents keep an index into the crowd, so
 * whenever the crowd is dropped or replaced they leave the old one first and join the new one
 * afterwards. Advance collects frame time, runs the crowd in fixed steps and has the agents place
 * their objects between the last two results.
 */
#include "platform/nav/nav_mesh.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/map/map_data.h"
#include "platform/map/map_geometry.h"
#include "platform/nav/nav_mesh_agent.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {
namespace {

constexpr unsigned short kWalkFlag = 1;
constexpr int kMaxQueryNodes = 2048;
// A crowd that outgrows its first size is a big one, so it grows eightfold: Detour's neighbour grid hashes
// into four buckets per agent it has room for, and in a grid filled to its room each of the agents'
// neighbour searches walks past the agents of other cells that share its buckets.
constexpr int kGrowth = 8;

// Owns the intermediate Recast objects of one build.
struct RecastScratch {
    // Each pointer stays null until its step runs, and Recast's free functions accept null, so
    // Build can return at any point and release just what it made.
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* poly = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    ~RecastScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(poly);
        rcFreePolyMeshDetail(detail);
    }
};

NavBuildStatus Failed(const MapData& map, const std::string& step) {
    return {false, "nav mesh of '" + map.scene + "': " + step};
}

} // namespace

void NavMesh::DetourDeleter::operator()(dtNavMesh* p) const {
    dtFreeNavMesh(p);
}
void NavMesh::DetourDeleter::operator()(dtNavMeshQuery* p) const {
    dtFreeNavMeshQuery(p);
}
void NavMesh::DetourDeleter::operator()(dtCrowd* p) const {
    dtFreeCrowd(p);
}

NavMesh::NavMesh(NavMeshDef def) : m_def(def), m_filter(std::make_unique<dtQueryFilter>()) {
    ENGINE_ASSERT(def.cellSize > 0.0f && def.cellHeight > 0.0f, "nav mesh cells must have a positive size");
    ENGINE_ASSERT(def.maxAgents > 0 && def.maxAgents <= kMaxCrowd, "the crowd holds 1 to 65535 agents at first");
    ENGINE_ASSERT(def.crowdRate > 0.0f, "the crowd needs a step rate above 0");
}

NavMesh::~NavMesh() {
    Clear();
}

const dtQueryFilter& NavMesh::filter() const {
    return *m_filter;
}

void NavMesh::Clear() {
    // Agents leave while the crowd still exists, since leaving removes their slot from it. They
    // stay in m_agents, which is how Build finds them again.
    for (NavMeshAgent* agent : m_agents) {
        agent->LeaveCrowd();
    }
    m_onCrowd = 0;
    // The crowd and the query point into the mesh, so the mesh goes last.
    m_crowd.reset();
    m_query.reset();
    m_mesh.reset();
    m_buildMs = 0.0;
    m_capacity = 0;
    m_crowdTime = 0.0;
}

// Needs m_mesh to be set. The result is handed back without touching m_crowd, so a caller can fail
// and still hold the crowd it had.
std::unique_ptr<dtCrowd, NavMesh::DetourDeleter> NavMesh::MakeCrowd(int capacity) const {
    std::unique_ptr<dtCrowd, DetourDeleter> crowd(dtAllocCrowd());
    if (!crowd || !crowd->init(capacity, m_def.agentRadius, m_mesh.get())) {
        return nullptr;
    }
    dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
    avoidance.adaptiveDivs = 7;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 3;
    crowd->setObstacleAvoidanceParams(0, &avoidance);
    return crowd;
}

bool NavMesh::MakeRoom() {
    return m_onCrowd < m_capacity || Grow();
}

bool NavMesh::Grow() {
    if (m_capacity >= kMaxCrowd) {
        return false;
    }
    // From the default 128 the sizes run 1024, 8192, then 65535, where the limit cuts off 65536.
    // The new crowd is made before any agent is touched, so a failure leaves the old one running.
    const int capacity = std::min(kMaxCrowd, m_capacity * kGrowth);
    std::unique_ptr<dtCrowd, DetourDeleter> crowd = MakeCrowd(capacity);
    if (!crowd) {
        Log::Line("nav mesh: could not make a crowd of " + std::to_string(capacity) + " agents");
        return false;
    }
    struct Carried {
        NavMeshAgent* agent;
        Vec3 position;
        Vec3 previous;
        Vec3 velocity;
    };
    std::vector<Carried> carried;
    // State is read before leaving: off the crowd, nextPosition() falls back to the object's
    // position and velocity() to zero.
    for (NavMeshAgent* agent : m_agents) {
        if (agent->isOnNavMesh()) {
            carried.push_back({agent, agent->nextPosition(), agent->m_previous, agent->velocity()});
            agent->LeaveCrowd();
        }
    }
    // By now no agent holds an index into the old crowd. The count fell as they left, so rejoining
    // starts with free slots and cannot trigger another growth.
    m_crowd = std::move(crowd);
    m_capacity = capacity;
    for (const Carried& c : carried) {
        c.agent->Rejoin(c.position, c.previous, c.velocity);
    }
    return true;
}

// Clear runs first and the results stay in locals until the end, so a failed step leaves the mesh
// empty. After a failure the registered agents stay listed but off the crowd.
NavBuildStatus NavMesh::Build(const MapData& map) {
    Clear();
    const auto start = std::chrono::steady_clock::now();
    const MapGeometry geometry = BuildMapGeometry(map);

    std::vector<float> verts;
    verts.reserve(geometry.vertices.size() * 3);
    for (const Vec3& v : geometry.vertices) {
        verts.insert(verts.end(), {v.x, v.y, v.z});
    }
    const int nverts = int(geometry.vertices.size());
    const int ntris = geometry.triangleCount();

    rcConfig cfg{};
    cfg.cs = m_def.cellSize;
    cfg.ch = m_def.cellHeight;
    cfg.walkableSlopeAngle = m_def.agentMaxSlope;
    // Recast counts in whole cells. Height and radius round up and climb rounds down, so rounding
    // errs on the strict side. The defaults give 10 cells of height, 2 of climb and 2 of radius; a
    // radius of 0.6 m would take 3 cells, 0.75 m.
    cfg.walkableHeight = int(std::ceil(m_def.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(m_def.agentClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(m_def.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region sizes are in cells: at 0.25 m, isolated regions under 64 cells (4 square metres) are
    // dropped, and those under 400 cells (25 square metres) are merged into a neighbour where
    // possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
    // A span tops out one cell above the lowest surface of the bounds; start the grid just under a cell
    // lower so the mesh lies on the ground instead of a cell height above it.
    cfg.bmin[1] -= cfg.ch * 0.99f;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    RecastScratch s;
    s.solid = rcAllocHeightfield();
    if (!s.solid || !rcCreateHeightfield(&ctx, *s.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        return Failed(map, "could not allocate the height field");
    }
    // Only the ground may be walked on: box tops stay solid but unwalkable, so nobody is snapped onto cover.
    std::vector<unsigned char> areas(size_t(ntris), RC_NULL_AREA);
    for (int t = 0; t < ntris; ++t) {
        if (geometry.surfaces[size_t(t)] == MapGeometry::Surface::Ground) {
            // Marks one triangle at a time from its own slice of indices and areas. A ground
            // triangle steeper than the slope limit keeps the null area.
            rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts,
                                    &geometry.indices[size_t(t) * 3], 1, &areas[size_t(t)]);
        }
    }
    if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, geometry.indices.data(), areas.data(), ntris, *s.solid,
                              cfg.walkableClimb)) {
        return Failed(map, "could not rasterize the triangles");
    }
    // The first filter can make spans walkable and the other two take walkability away, so it has
    // to run before them.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *s.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *s.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *s.solid);

    s.compact = rcAllocCompactHeightfield();
    if (!s.compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *s.solid, *s.compact)) {
        return Failed(map, "could not build the compact height field");
    }
    // Pulls the edges in by the agent's radius, so the rest of the code can treat an agent as a
    // point on the mesh.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *s.compact)) {
        return Failed(map, "could not erode the walkable area");
    }
    if (!rcBuildDistanceField(&ctx, *s.compact) ||
        !rcBuildRegions(&ctx, *s.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return Failed(map, "could not partition the walkable area into regions");
    }
    s.contours = rcAllocContourSet();
    if (!s.contours || !rcBuildContours(&ctx, *s.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *s.contours)) {
        return Failed(map, "could not trace the region contours");
    }
    s.poly = rcAllocPolyMesh();
    if (!s.poly || !rcBuildPolyMesh(&ctx, *s.contours, cfg.maxVertsPerPoly, *s.poly)) {
        return Failed(map, "could not build the polygon mesh");
    }
    if (s.poly->npolys == 0) {
        return Failed(map, "no walkable area (ground too small or covered by obstacles)");
    }
    s.detail = rcAllocPolyMeshDetail();
    if (!s.detail ||
        !rcBuildPolyMeshDetail(&ctx, *s.poly, *s.compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *s.detail)) {
        return Failed(map, "could not build the detail mesh");
    }
    // A polygon with no flag bits is rejected by the default query filter, so without this no
    // query or path would find any.
    for (int i = 0; i < s.poly->npolys; ++i) {
        s.poly->flags[i] = kWalkFlag;
    }

    dtNavMeshCreateParams params{};
    params.verts = s.poly->verts;
    params.vertCount = s.poly->nverts;
    params.polys = s.poly->polys;
    params.polyAreas = s.poly->areas;
    params.polyFlags = s.poly->flags;
    params.polyCount = s.poly->npolys;
    params.nvp = s.poly->nvp;
    params.detailMeshes = s.detail->meshes;
    params.detailVerts = s.detail->verts;
    params.detailVertsCount = s.detail->nverts;
    params.detailTris = s.detail->tris;
    params.detailTriCount = s.detail->ntris;
    // Detour takes these three in metres, unlike the cell counts in cfg.
    params.walkableHeight = m_def.agentHeight;
    params.walkableRadius = m_def.agentRadius;
    params.walkableClimb = m_def.agentClimb;
    rcVcopy(params.bmin, s.poly->bmin);
    rcVcopy(params.bmax, s.poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        return Failed(map, "could not create the Detour mesh data");
    }
    std::unique_ptr<dtNavMesh, DetourDeleter> mesh(dtAllocNavMesh());
    // DT_TILE_FREE_DATA passes the buffer to the mesh when init succeeds; on failure it is still
    // ours to free.
    if (!mesh || dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return Failed(map, "could not initialise the Detour mesh");
    }
    std::unique_ptr<dtNavMeshQuery, DetourDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), kMaxQueryNodes))) {
        return Failed(map, "could not initialise the mesh query");
    }
    // Stored ahead of the rest because MakeCrowd reads m_mesh; the reset below undoes it if the
    // crowd fails. Moving the pointer leaves the mesh at its address, so the query stays valid.
    m_mesh = std::move(mesh);
    // Room for every agent already registered, so a rebuild never leaves one off.
    int capacity = m_def.maxAgents;
    while (capacity < int(m_agents.size()) && capacity < kMaxCrowd) {
        capacity = std::min(kMaxCrowd, capacity * kGrowth);
    }
    std::unique_ptr<dtCrowd, DetourDeleter> crowd = MakeCrowd(capacity);
    if (!crowd) {
        m_mesh.reset();
        return Failed(map, "could not initialise the crowd");
    }
    m_query = std::move(query);
    m_crowd = std::move(crowd);
    m_capacity = capacity;
    m_buildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (NavMeshAgent* agent : m_agents) {
        agent->JoinCrowd();
    }
    return {true, {}};
}

bool NavMesh::FindNearest(Vec3 point, float maxDistance, uint64_t& found, float nearest[3]) const {
    // A search box as wide as the map (a spawn snapped from 100 m) weighs every polygon. A small box first
    // gives the same answer when no polygon outside it can be nearer than what it found: Detour visits the
    // polygons of a smaller box in the same order and keeps the first nearest, and one outside a box of
    // half-size h lies more than h away, or, straight above or below, more than h less the climb height.
    const dtNavMesh& mesh = *m_mesh;
    const float climb = mesh.getTile(0)->header->walkableClimb;
    dtPolyRef ref = 0;
    // For 100 m the boxes tried are 2, 8 and 32 m before the full one; at 2 m or less the loop
    // does not run.
    for (float reach = kFirstReach; reach < maxDistance; reach *= 4.0f) {
        const float box[3] = {reach, reach, reach};
        bool over = false;
        if (dtStatusFailed(m_query->findNearestPoly(&point.x, box, m_filter.get(), &ref, nearest, &over)) || ref == 0) {
            continue;
        }
        const Vec3 gap = point - Vec3(nearest[0], nearest[1], nearest[2]);
        // Detour ranks a polygon straight above or below by the height gap less the climb, so the
        // same measure is used here. With a climb of 0.4 m, a find in the 2 m box is accepted
        // below 1.599 m.
        const float off = over ? std::max(std::fabs(gap.y) - climb, 0.0f) : glm::length(gap);
        // Far more slack than Detour's rounding.
        if (off + 1e-3f < reach - climb) {
            found = ref;
            return true;
        }
    }
    const float box[3] = {maxDistance, maxDistance, maxDistance};
    ref = 0;
    if (dtStatusFailed(m_query->findNearestPoly(&point.x, box, m_filter.get(), &ref, nearest)) || ref == 0) {
        return false;
    }
    found = ref;
    return true;
}

std::optional<Vec3> NavMesh::Nearest(Vec3 point, float maxDistance, uint64_t* polyRef) const {
    // Written as a negated comparison so that NaN is refused too.
    if (!m_query || !(maxDistance >= 0.0f)) {
        return std::nullopt;
    }
    uint64_t ref = 0;
    float nearest[3];
    if (!FindNearest(point, maxDistance, ref, nearest)) {
        return std::nullopt;
    }
    // The search is a box; the contract is a sphere.
    const Vec3 found(nearest[0], nearest[1], nearest[2]);
    // A find 0.9 m off along both x and z fits a 1 m box but is 1.27 m away, so it is refused.
    if (glm::distance(found, point) > maxDistance) {
        return std::nullopt;
    }
    if (polyRef) {
        *polyRef = ref;
    }
    return found;
}

std::optional<Vec3> NavMesh::SamplePosition(Vec3 point, float maxDistance) {
    World* world = World::TryCurrent();
    NavMesh* nav = world ? world->GetSystem<NavMesh>() : nullptr;
    return nav ? nav->Nearest(point, maxDistance) : std::nullopt;
}

int NavMesh::polyCount() const {
    if (!m_mesh) {
        return 0;
    }
    const dtNavMesh& mesh = *m_mesh;
    const dtMeshTile* tile = mesh.getTile(0);
    return tile && tile->header ? tile->header->polyCount : 0;
}

float NavMesh::walkableArea() const {
    if (!m_mesh) {
        return 0.0f;
    }
    const dtNavMesh& mesh = *m_mesh;
    const dtMeshTile* tile = mesh.getTile(0);
    float area = 0.0f;
    for (int i = 0; tile && tile->header && i < tile->header->polyCount; ++i) {
        const dtPoly& poly = tile->polys[i];
        const float* a = &tile->verts[poly.verts[0] * 3];
        // Polygons are convex, so a fan from the first vertex covers them: a quad gives two
        // triangles. The area is measured in the xz plane, so slopes count by their footprint.
        for (int k = 2; k < poly.vertCount; ++k) {
            // dtTriArea2D gives twice the signed area.
            area +=
                0.5f * std::fabs(dtTriArea2D(a, &tile->verts[poly.verts[k - 1] * 3], &tile->verts[poly.verts[k] * 3]));
        }
    }
    return area;
}

// Flood fill over the links from polygon 0. With islands of 5 and 3 polygons it returns 5 or 3,
// whichever holds polygon 0.
int NavMesh::ConnectedPolyCount() const {
    const int count = polyCount();
    if (count == 0) {
        return 0;
    }
    const dtNavMesh& mesh = *m_mesh;
    const dtMeshTile* tile = mesh.getTile(0);
    const dtPolyRef base = mesh.getPolyRefBase(tile);
    std::vector<char> seen(size_t(count), 0);
    std::vector<int> open{0};
    seen[0] = 1;
    int reached = 1;
    while (!open.empty()) {
        const int index = open.back();
        open.pop_back();
        for (unsigned int l = tile->polys[index].firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
            const int next = int(tile->links[l].ref - base);
            if (next >= 0 && next < count && !seen[size_t(next)]) {
                // Marked when queued, so a polygon reached over several links is counted once.
                seen[size_t(next)] = 1;
                ++reached;
                open.push_back(next);
            }
        }
    }
    return reached;
}

void NavMesh::Advance(float dt) {
    if (!m_crowd || dt <= 0.0f) {
        return;
    }
    // Objects placed by game code since the last frame take their agents along before the crowd moves.
    for (NavMeshAgent* agent : m_agents) {
        agent->FollowOutsideMove();
    }
    const double step = 1.0 / double(m_def.crowdRate);
    // At 20 steps a second, a frame of 0.12 s runs two steps of 0.05 s and keeps 0.02 s, so the
    // agents are placed 0.4 of the way between their last two positions.
    m_crowdTime += double(dt);
    // The tolerance accepts a sum that rounding left just short of a step. The remainder may then
    // dip below zero, which the clamp below absorbs.
    while (m_crowdTime + 1e-9 >= step) {
        m_crowdTime -= step;
        // Repeated for each step, so after several in one frame the agents hold the position from
        // before the last.
        for (NavMeshAgent* agent : m_agents) {
            agent->BeforeCrowdStep();
        }
        m_crowd->update(float(step), nullptr);
    }
    const float between = float(std::clamp(m_crowdTime / step, 0.0, 1.0));
    for (NavMeshAgent* agent : m_agents) {
        agent->AfterAdvance(dt, between);
    }
}

void NavMesh::SceneUnloaded() {
    // Clear alone keeps the registrations for a rebuild; here the agents go with their scene.
    Clear();
    m_agents.clear();
}

void NavMesh::Register(NavMeshAgent& agent) {
    if (std::find(m_agents.begin(), m_agents.end(), &agent) == m_agents.end()) {
        m_agents.push_back(&agent);
    }
    if (m_crowd) {
        agent.JoinCrowd();
    }
}

void NavMesh::Unregister(NavMeshAgent& agent) {
    agent.LeaveCrowd();
    std::erase(m_agents, &agent);
}

} // namespace engine
