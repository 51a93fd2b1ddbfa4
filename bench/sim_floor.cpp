// The straightforward floor of a match's cost: per 20 ms tick, DetourCrowd moves N fighters over the
// Arena's mesh, each fighter's capsule is swept across and down against the static world as a character
// controller does, put in the broadphase at its new place (which collides it against the tree at once),
// and the broadphase's pairs are brought up to date. Nothing else of the game runs. sim_throughput.sh sets
// the game's speed beside this one's.
//   sim_floor FIGHTERS [SECONDS]   prints one JSON line: fighters, sim_seconds, wall_seconds, speed
#include "platform/core/log.h"
#include "platform/map/map_data.h"
#include "platform/nav/nav_mesh.h"

#include <DetourCrowd.h>
#include <btBulletCollisionCommon.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Times a crowd simulation and a collision world that are built from one map. In each tick the
// crowd moves its agents, then two capsule sweeps per fighter turn the agent's new position into a
// body position. One index ties a fighter together: crowd agent i, bodies[i] and destinations[i]
// must stay the same fighter. Data flows one way, from crowd to collision world, so a sweep's
// result never moves an agent. Loading the map, building the mesh and placing fighters happen
// before the clock starts.
constexpr float kTick = 0.02f;
constexpr float kRadius = 0.4f;
constexpr float kHeight = 1.8f;
// The downward sweep aims this far below standing height, so that it reaches into the ground
// instead of stopping level with it.
constexpr float kSkin = 0.02f;

// Ground and obstacles carry user index 0 and fighters i + 1, so the index alone decides what a
// sweep may hit. Without this filter a sweep would meet the fighter's own body at its starting
// point. The override replaces the base class's group and mask test.
struct StaticOnly : btCollisionWorld::ClosestConvexResultCallback {
    StaticOnly(const btVector3& from, const btVector3& to) : ClosestConvexResultCallback(from, to) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserIndex() == 0;
    }
};

// Shifts a random spawn point by up to 12 along x and z, then asks the mesh for the nearest point.
// If the mesh has none, the first spawn point is returned unsnapped. The map needs at least one
// spawn point, because the pick's upper bound is size() - 1.
Vec3 RandomPoint(const NavMesh& nav, const MapData& map, std::mt19937& rng) {
    std::uniform_int_distribution<size_t> pick(0, map.spawnPoints.size() - 1);
    std::uniform_real_distribution<float> offset(-12.0f, 12.0f);
    const Vec3 p = map.spawnPoints[pick(rng)] + Vec3(offset(rng), 0.0f, offset(rng));
    return nav.Nearest(p, 100.0f).value_or(map.spawnPoints[0]);
}

// The crowd needs a polygon reference along with the position, and Nearest supplies it. If no
// polygon is found, no request is made and the agent keeps the target it had.
void Target(NavMesh& nav, int agent, Vec3 point) {
    uint64_t ref = 0;
    if (nav.Nearest(point, 5.0f, &ref)) {
        nav.crowd()->requestMoveTarget(agent, dtPolyRef(ref), &point.x);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: sim_floor FIGHTERS [SECONDS]\n");
        return 2;
    }
    const int n = std::atoi(argv[1]);
    const double seconds = argc > 2 ? std::atof(argv[2]) : 60.0;
    MapLoadResult loaded = LoadMapFile(MapPath("_Scene1"));
    if (!loaded.ok()) {
        Log::Line(loaded.error);
        return 1;
    }
    const MapData& map = *loaded.map;
    NavMesh nav(NavMeshDef{.maxAgents = n});
    if (NavBuildStatus built = nav.Build(map); !built.ok) {
        Log::Line(built.message);
        return 1;
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    // Both vectors hold pointers to heap objects, so the returned raw pointer stays valid when the
    // vectors grow during later calls.
    auto add = [&](std::unique_ptr<btCollisionShape> shape, const btTransform& at, int fighter) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape.get());
        object->setWorldTransform(at);
        object->setUserIndex(fighter);
        world.addCollisionObject(object.get());
        shapes.push_back(std::move(shape));
        objects.push_back(std::move(object));
        return objects.back().get();
    };
    // The box is 1 thick and centred 0.5 below groundHeight, which puts its top face at
    // groundHeight: for height 0 it spans -1 to 0. The map's ground values are two-dimensional, so
    // their y is the world's z.
    const btVector3 ground(map.groundCenter.x, map.groundHeight - 0.5f, map.groundCenter.y);
    add(std::make_unique<btBoxShape>(btVector3(map.groundSize.x, 1.0f, map.groundSize.y) * 0.5),
        btTransform(btQuaternion::getIdentity(), ground), 0);
    for (const MapObstacle& o : map.obstacles) {
        // btBoxShape takes half extents, hence the 0.5.
        add(std::make_unique<btBoxShape>(btVector3(o.size.x, o.size.y, o.size.z) * 0.5),
            btTransform(btQuaternion(btVector3(0, 1, 0), btRadians(o.yaw)),
                        btVector3(o.center.x, o.center.y, o.center.z)),
            0);
    }

    // A fixed seed repeats the same sequence of draws in each run, which keeps runs comparable.
    std::mt19937 rng(7);
    dtCrowdAgentParams params{};
    params.radius = nav.def().agentRadius;
    params.height = nav.def().agentHeight;
    params.maxAcceleration = 8.0f;
    params.maxSpeed = 4.0f;
    params.collisionQueryRange = params.radius * 12.0f;
    params.pathOptimizationRange = params.radius * 30.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    params.separationWeight = 2.0f;
    // Bullet measures a capsule's height between the centres of its caps: 1.8 - 2 * 0.4 = 1.0.
    // This one shape serves the sweeps of every fighter.
    btCapsuleShape capsule(kRadius, kHeight - 2.0f * kRadius);
    std::vector<btCollisionObject*> bodies;
    std::vector<Vec3> destinations;
    for (int i = 0; i < n; ++i) {
        const Vec3 p = RandomPoint(nav, map, rng);
        // addAgent returns the slot it used, or -1 when the crowd is full. Requiring slot i keeps
        // agents and bodies on the same index.
        if (nav.crowd()->addAgent(&p.x, &params) != i) {
            std::fprintf(stderr, "sim_floor: the crowd took no agent %d\n", i);
            return 1;
        }
        destinations.push_back(RandomPoint(nav, map, rng));
        Target(nav, i, destinations.back());
        // Agent positions are at the feet and capsule origins at the centre, so the body is raised
        // by half the height, 0.9.
        bodies.push_back(add(std::make_unique<btCapsuleShape>(kRadius, kHeight - 2.0f * kRadius),
                             btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y + kHeight / 2, p.z)), i + 1));
    }

    // The cast drops a partial tick. 60 seconds gives 3000 ticks, because 0.02f is slightly less
    // than 0.02 and the quotient lands just above 3000.
    const int ticks = int(seconds / kTick);
    const auto start = std::chrono::steady_clock::now();
    for (int tick = 0; tick < ticks; ++tick) {
        nav.crowd()->update(kTick, nullptr);
        for (int i = 0; i < n; ++i) {
            const float* npos = nav.crowd()->getAgent(i)->npos;
            btCollisionObject& body = *bodies[size_t(i)];
            const btVector3 from = body.getWorldTransform().getOrigin();
            const btVector3 across(npos[0], from.y(), npos[2]);
            const btVector3 down(npos[0], npos[1] + kHeight / 2 - kSkin, npos[2]);
            // Across, then down onto the ground, as a character controller moves.
            StaticOnly sideways(from, across);
            // The hit is not read: the fighter takes the crowd's horizontal place whatever the
            // sweep meets, so this call contributes only its cost.
            world.convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), across), sideways);
            StaticOnly fall(across, down);
            world.convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), across),
                                  btTransform(btQuaternion::getIdentity(), down), fall);
            // With the feet at height 0, across at 0.9 and down at 0.88, a hit at fraction 0.5
            // leaves the centre at 0.89. With no hit the fighter takes the full drop.
            const btVector3 at = fall.hasHit() ? across.lerp(down, fall.m_closestHitFraction) : down;
            body.setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
            // The bounds are computed from the transform, so the transform has to be set first.
            world.updateSingleAabb(&body);
        }
        world.computeOverlappingPairs();
        // Fighters decide about ten times a second.
        if (tick % 5 == 0) {
            for (int i = 0; i < n; ++i) {
                const float* npos = nav.crowd()->getAgent(i)->npos;
                Vec3& goal = destinations[size_t(i)];
                if (glm::distance(Vec3(npos[0], npos[1], npos[2]), goal) < 0.5f) {
                    goal = RandomPoint(nav, map, rng);
                    Target(nav, i, goal);
                }
            }
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Counts the ticks really run, not the seconds asked for, so a dropped partial tick does not
    // raise the speed.
    const double sim = ticks * double(kTick);
    std::printf("{\"fighters\":%d,\"sim_seconds\":%.2f,\"wall_seconds\":%.4f,\"speed\":%.2f}\n", n, sim, wall,
                wall > 0.0 ? sim / wall : 0.0);
    return 0;
}
