#include "platform/core/world.h"
#include "platform/map/map_data.h"
#include "platform/nav/nav_mesh.h"

#include <DetourNavMeshQuery.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

MapData BoxRoom() {
    MapData map;
    map.scene = "BoxRoom";
    map.groundSize = {20, 20};
    map.obstacles.push_back({Vec3(5, 1, 5), Vec3(2, 2, 2), 0.0f, false});
    return map;
}

TEST(NavMesh, SamplePositionFindsTheNearestPointWithinTheDistance) {
    NavMesh nav;
    ASSERT_TRUE(nav.Build(BoxRoom()).ok);
    struct Case {
        const char* what;
        Vec3 point;
        float maxDistance;
        bool found;
    };
    const Case cases[] = {
        {"on the ground", {1, 0, 1}, 100, true},
        {"high above, within 100", {0, 99, 0}, 100, true},
        {"high above, beyond 100", {0, 101, 0}, 100, false},
        {"far outside the map, within 100", {60, 0, 0}, 100, true},
        {"far outside the map, beyond 100", {130, 0, 0}, 100, false},
        {"inside a box", {5, 1, 5}, 100, true},
        {"negative distance", {1, 0, 1}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<Vec3> p = nav.Nearest(c.point, c.maxDistance);
        ASSERT_EQ(p.has_value(), c.found);
        if (p) {
            EXPECT_LE(glm::distance(*p, c.point), c.maxDistance);
            EXPECT_NEAR(p->y, 0.0f, 0.3f);
            // Nothing lands in the box or at its face: the mesh keeps about an agent radius (0.5) away, less
            // the edge simplification (a third of a metre at most).
            const bool nearBox = std::abs(p->x - 5) < 1.15f && std::abs(p->z - 5) < 1.15f;
            EXPECT_FALSE(nearBox) << p->x << " " << p->z;
            EXPECT_LE(std::abs(p->x), 9.55f);
            EXPECT_LE(std::abs(p->z), 9.55f);
        }
    }
    // Over open ground the snap goes straight down.
    const std::optional<Vec3> below = nav.Nearest({-3, 40, 2}, 100);
    ASSERT_TRUE(below);
    EXPECT_NEAR(below->x, -3, 0.01f);
    EXPECT_NEAR(below->z, 2, 0.01f);
}

// A wide snap searches small boxes first; it must land on the very point and polygon one search of the whole
// box finds, whether the point is over the mesh, beside it, in a box or above the climb height.
TEST(NavMesh, WideSnapMatchesOneSearchOfTheWholeBox) {
    NavMesh nav;
    ASSERT_TRUE(nav.Build(BoxRoom()).ok);
    const float reach = 100.0f;
    for (float x = -14.0f; x <= 14.0f; x += 1.75f) {
        for (float z = -14.0f; z <= 14.0f; z += 2.25f) {
            for (float y : {-3.0f, 0.0f, 0.3f, 0.45f, 1.9f, 2.05f, 7.0f, 40.0f}) {
                const Vec3 p(x, y, z);
                const float box[3] = {reach, reach, reach};
                dtPolyRef wantRef = 0;
                float want[3];
                ASSERT_TRUE(dtStatusSucceed(nav.query()->findNearestPoly(&p.x, box, &nav.filter(), &wantRef, want)));
                uint64_t gotRef = 0;
                const std::optional<Vec3> got = nav.Nearest(p, reach, &gotRef);
                ASSERT_TRUE(got) << x << " " << y << " " << z;
                EXPECT_EQ(gotRef, uint64_t(wantRef)) << x << " " << y << " " << z;
                EXPECT_EQ(*got, Vec3(want[0], want[1], want[2])) << x << " " << y << " " << z;
            }
        }
    }
}

TEST(NavMesh, FailedBuildNamesTheMapAndAnswersNothing) {
    MapData tiny = BoxRoom();
    tiny.scene = "Tiny";
    tiny.groundSize = {0.8f, 0.8f};
    tiny.obstacles.clear();
    NavMesh nav;
    ASSERT_TRUE(nav.Build(BoxRoom()).ok);
    const NavBuildStatus status = nav.Build(tiny);
    EXPECT_FALSE(status.ok);
    EXPECT_NE(status.message.find("'Tiny'"), std::string::npos) << status.message;
    EXPECT_FALSE(nav.built());
    EXPECT_FALSE(nav.Nearest({0, 0, 0}, 100));
    EXPECT_EQ(nav.polyCount(), 0);
}

TEST(NavMesh, StaticFacadeUsesTheWorldsMeshUntilTheSceneUnloads) {
    World world;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 100));
    NavMesh& nav = world.AddSystem<NavMesh>();
    ASSERT_TRUE(nav.Build(BoxRoom()).ok);
    const std::optional<Vec3> p = NavMesh::SamplePosition({2, 5, 2}, 100);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->x, 2, 0.01f);
    world.RequestSceneChange("Empty", [](World&) {});
    EXPECT_FALSE(nav.built());
    EXPECT_FALSE(NavMesh::SamplePosition({2, 5, 2}, 100));
}

} // namespace
} // namespace engine
