#include "platform/core/world.h"
#include "platform/map/map_data.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A 20 x 20 room cut by a wall along z from -6 to 6 at x = 0: going from one side to the other means
// walking around one of its ends.
MapData WallRoom() {
    MapData map;
    map.scene = "WallRoom";
    map.groundSize = {20, 20};
    map.obstacles.push_back({Vec3(0, 1, 0), Vec3(1, 2, 12), 0.0f, false});
    return map;
}

class NavAgent : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(nav.Build(WallRoom()).ok); }

    NavMeshAgent& Spawn(Vec3 at, bool active = true) {
        GameObject& go = world.CreateObject("agent");
        go.transform().SetPosition(at);
        go.SetActive(active);
        return go.AddComponent<NavMeshAgent>();
    }

    World world;
    NavMesh& nav = world.AddSystem<NavMesh>();
};

TEST_F(NavAgent, WalksAroundTheWallWithAShrinkingRemainingDistance) {
    NavMeshAgent& agent = Spawn({-5, 0, 0});
    agent.SetSpeed(4.0f);
    ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
    world.Advance(1.0f / nav.def().crowdRate); // the path is planned at the crowd's first step
    // Around an end of the wall: about 2 x sqrt(5^2 + 6.5^2), far more than the straight 10.
    float previous = agent.remainingDistance();
    EXPECT_GT(previous, 15.0f);
    EXPECT_LT(previous, 18.5f);

    bool movedAtSpeed = false;
    bool facedTheLastLeg = false;
    float yaw = EulerAngles(agent.transform().rotation()).y;
    for (int frame = 0; frame < 60 * 10 && agent.remainingDistance() > 0.05f; ++frame) {
        world.Step();
        const Vec3 p = agent.transform().position();
        ASSERT_FALSE(std::abs(p.x) < 0.5f && std::abs(p.z) < 6.0f)
            << "walked through the wall at " << p.x << ", " << p.z;
        EXPECT_NEAR(p.y, 0.0f, 0.01f);
        const float remaining = agent.remainingDistance();
        EXPECT_LE(remaining, previous + 0.01f) << "frame " << frame;
        previous = remaining;
        const Vec3 v = agent.velocity();
        EXPECT_LE(glm::length(v), 4.0f + 1e-3f);
        movedAtSpeed = movedAtSpeed || glm::length(v) > 3.9f;

        // Turns at no more than 120 deg/s, and has come round to the last straight before arriving.
        const float nowYaw = EulerAngles(agent.transform().rotation()).y;
        EXPECT_LE(std::abs(std::remainder(nowYaw - yaw, 360.0f)), 120.0f / 60.0f + 0.01f);
        yaw = nowYaw;
        if (!facedTheLastLeg && remaining < 2.0f) {
            facedTheLastLeg = true;
            EXPECT_GT(glm::dot(agent.transform().forward(), glm::normalize(Vec3(5, 0, 0) - p)), 0.95f);
        }
    }
    EXPECT_TRUE(facedTheLastLeg);
    EXPECT_TRUE(movedAtSpeed);
    EXPECT_LT(agent.remainingDistance(), 0.3f);
    EXPECT_LT(glm::distance(agent.transform().position(), Vec3(5, 0, 0)), 0.5f);
}

TEST_F(NavAgent, WarpMovesAtOnceAndDropsThePath) {
    NavMeshAgent& agent = Spawn({-5, 0, 0});
    ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
    world.Advance(0.5f);
    ASSERT_GT(glm::length(agent.velocity()), 0.5f);

    ASSERT_TRUE(agent.Warp({6, 0, -7}));
    EXPECT_LT(glm::distance(agent.transform().position(), Vec3(6, 0, -7)), 0.05f);
    EXPECT_FALSE(agent.destination());
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    world.Advance(0.5f);
    EXPECT_LT(glm::distance(agent.transform().position(), Vec3(6, 0, -7)), 0.05f);

    EXPECT_FALSE(agent.Warp({60, 0, 60}));
    EXPECT_LT(glm::distance(agent.transform().position(), Vec3(6, 0, -7)), 0.05f);

    // With updatePosition off only the agent moves; the object stays for game code to place.
    agent.updatePosition = false;
    ASSERT_TRUE(agent.Warp({-6, 0, 7}));
    EXPECT_LT(glm::distance(agent.nextPosition(), Vec3(-6, 0, 7)), 0.05f);
    EXPECT_LT(glm::distance(agent.transform().position(), Vec3(6, 0, -7)), 0.05f);
}

TEST_F(NavAgent, PlacingTheObjectMovesTheAgentAndKeepsItsDestination) {
    NavMeshAgent& agent = Spawn({-5, 0, 0});
    ASSERT_TRUE(agent.SetDestination({5, 0, 8}));
    world.Advance(0.5f);
    agent.transform().SetPosition({5, 0, -8});
    world.Step();
    EXPECT_LT(glm::distance(agent.nextPosition(), Vec3(5, 0, -8)), 0.2f);
    world.Advance(8.0f);
    EXPECT_LT(glm::distance(agent.transform().position(), Vec3(5, 0, 8)), 0.5f);
}

TEST_F(NavAgent, JoinsTheCrowdOnlyWhileLive) {
    NavMeshAgent& agent = Spawn({-5, 0, 0}, false);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.SetDestination({-5, 0, 5}));
    agent.gameObject().SetActive(true);
    ASSERT_TRUE(agent.isOnNavMesh());
    ASSERT_TRUE(agent.SetDestination({-5, 0, 5}));

    agent.SetEnabled(false);
    EXPECT_FALSE(agent.isOnNavMesh());
    const Vec3 held = agent.transform().position();
    world.Advance(1.0f);
    EXPECT_EQ(agent.transform().position(), held);

    // Back on the crowd it walks on to the destination it had.
    agent.SetEnabled(true);
    world.Advance(3.0f);
    EXPECT_LT(glm::distance(agent.transform().position(), Vec3(-5, 0, 5)), 0.5f);
}

TEST_F(NavAgent, HoldsStillWhenPausedStoppedOrAtSpeedZero) {
    NavMeshAgent& agent = Spawn({-5, 0, 0});
    ASSERT_TRUE(agent.SetDestination({-5, 0, 8}));
    const Vec3 start = agent.transform().position();
    world.SetTimeScale(0.0f);
    for (int i = 0; i < 30; ++i) {
        world.Step();
    }
    EXPECT_EQ(agent.transform().position(), start);
    world.SetTimeScale(1.0f);

    struct Case {
        const char* what;
        void (*hold)(NavMeshAgent&);
        void (*release)(NavMeshAgent&);
    };
    const Case cases[] = {
        {"stopped", [](NavMeshAgent& a) { a.SetStopped(true); }, [](NavMeshAgent& a) { a.SetStopped(false); }},
        {"speed 0", [](NavMeshAgent& a) { a.SetSpeed(0.0f); }, [](NavMeshAgent& a) { a.SetSpeed(3.5f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.Advance(0.3f);
        c.hold(agent);
        world.Advance(1.5f);
        const Vec3 held = agent.transform().position();
        world.Advance(0.5f);
        EXPECT_LT(glm::distance(agent.transform().position(), held), 0.01f);
        EXPECT_GT(agent.remainingDistance(), 1.0f);
        c.release(agent);
        world.Advance(0.5f);
        EXPECT_GT(glm::distance(agent.transform().position(), held), 0.5f);
    }
}

// At 60 frames a second the crowd steps every third frame; the object still moves every frame, along the
// segment between the crowd's last two positions, and reaches the newer one just before the next step.
TEST_F(NavAgent, CrowdStepsAtItsRateAndTheObjectGlidesBetweenSteps) {
    NavMeshAgent& agent = Spawn({-5, 0, -8});
    ASSERT_TRUE(agent.SetDestination({-5, 0, 8}));
    world.Advance(1.0f); // up to speed on a straight leg
    int crowdSteps = 0;
    Vec3 lastCrowd = agent.nextPosition();
    Vec3 lastSeen = agent.transform().position();
    for (int frame = 0; frame < 30; ++frame) {
        const Vec3 before = agent.nextPosition();
        world.Step();
        const Vec3 crowd = agent.nextPosition();
        const Vec3 seen = agent.transform().position();
        if (crowd != lastCrowd) {
            ++crowdSteps;
        }
        lastCrowd = crowd;
        EXPECT_GT(seen.z, lastSeen.z + 0.01f) << "frame " << frame;
        // Never ahead of the crowd, never more than one crowd step behind it.
        EXPECT_LE(seen.z, crowd.z + 1e-4f) << "frame " << frame;
        EXPECT_GE(seen.z, std::min(before.z, crowd.z) - 0.2f) << "frame " << frame;
        lastSeen = seen;
    }
    EXPECT_EQ(crowdSteps, 10);
}

// A roster larger than the crowd's first capacity grows the crowd: every agent is on it and walks, and the
// ones already walking keep their way.
TEST_F(NavAgent, CrowdGrowsForEveryAgent) {
    World w;
    NavMesh& mesh = w.AddSystem<NavMesh>(NavMeshDef{.maxAgents = 4});
    ASSERT_TRUE(mesh.Build(WallRoom()).ok);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 40; ++i) {
        GameObject& go = w.CreateObject("a");
        // Five ranks of eight march up the left half of the room.
        const Vec3 at(-9.2f + 1.1f * float(i % 8), 0, -9.0f + 1.1f * float(i / 8));
        go.transform().SetPosition(at);
        agents.push_back(&go.AddComponent<NavMeshAgent>());
        ASSERT_TRUE(agents.back()->isOnNavMesh()) << "agent " << i;
        ASSERT_TRUE(agents.back()->SetDestination(at + Vec3(0, 0, 12)));
        if (i == 2) {
            w.Advance(0.5f); // the first few are under way when the crowd grows
        }
    }
    EXPECT_GE(mesh.capacity(), 40);
    const Vec3 firstVelocity = agents[0]->velocity();
    EXPECT_GT(glm::length(firstVelocity), 1.0f);
    w.Advance(10.0f);
    // Jostling in the ranks keeps some short of the end; each has walked most of the way.
    for (size_t i = 0; i < agents.size(); ++i) {
        ASSERT_TRUE(agents[i]->destination());
        EXPECT_LT(glm::distance(agents[i]->transform().position(), *agents[i]->destination()), 4.0f) << "agent " << i;
    }
}

TEST_F(NavAgent, SameInputsGiveTheSameWalk) {
    auto run = [](std::vector<Vec3>& out) {
        World w;
        NavMesh& mesh = w.AddSystem<NavMesh>();
        ASSERT_TRUE(mesh.Build(WallRoom()).ok);
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < 12; ++i) {
            GameObject& go = w.CreateObject("a");
            go.transform().SetPosition({-8.0f + float(i % 4), 0, -6.0f + float(i)});
            agents.push_back(&go.AddComponent<NavMeshAgent>());
            agents.back()->SetDestination({6.0f, 0, 6.0f - float(i)});
        }
        w.Advance(4.0f);
        for (NavMeshAgent* a : agents) {
            out.push_back(a->transform().position());
        }
    };
    std::vector<Vec3> first, second;
    run(first);
    run(second);
    ASSERT_EQ(first.size(), 12u);
    EXPECT_EQ(first, second);
    EXPECT_GT(glm::distance(first[0], Vec3(-8, 0, -6)), 3.0f);
}

} // namespace
} // namespace engine
