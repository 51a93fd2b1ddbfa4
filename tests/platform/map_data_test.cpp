/*
 * Exercises the path from JSON text to map data to triangles. ParseMapData turns text into a
 * result holding either a map or an error, and LoadMapFile reports failures in the same form for a
 * file on disk. BuildMapGeometry then works on a MapData filled in by hand, so the geometry test
 * does not depend on parsing. Errors are compared by their text, so rewording a message in the
 * parser means changing the strings here too.
 */
#include "platform/map/map_data.h"
#include "platform/map/map_geometry.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(MapData, ParsesEveryPart) {
    const MapLoadResult r = ParseMapData(R"({
        "scene": "_Test", "ground": {"size": [30, 20], "center": [1, 2], "height": 0.5},
        "obstacles": [{"center": [3, 1, 4], "size": [2, 2, 1], "yaw": 90, "kind": "cover"},
                      {"center": [0, 1, 0], "size": [1, 2, 1]}],
        "spawnArea": {"points": [[1, 0, 2], [3, 0, 4]]},
        "decor": [{"kind": "tree", "position": [5, 0, 5], "scale": 2}],
        "settings": {"maxPlayer": 8, "aiRange": 12.5, "online": true}})",
                                         "test.json");
    // Must be an ASSERT: the next line dereferences the map, which is there only when loading
    // succeeded.
    ASSERT_TRUE(r.ok()) << r.error;
    const MapData& m = *r.map;
    EXPECT_EQ(m.scene, "_Test");
    EXPECT_EQ(m.groundSize, Vec2(30, 20));
    EXPECT_EQ(m.groundCenter, Vec2(1, 2));
    EXPECT_FLOAT_EQ(m.groundHeight, 0.5f);
    ASSERT_EQ(m.obstacles.size(), 2u);
    // The flag comes from "kind": "cover" on the first obstacle; the second gives no kind and
    // stays false.
    EXPECT_TRUE(m.obstacles[0].lowCover);
    EXPECT_FALSE(m.obstacles[1].lowCover);
    EXPECT_FLOAT_EQ(m.obstacles[0].yaw, 90.0f);
    EXPECT_TRUE(m.hasSpawnArea);
    EXPECT_EQ(m.spawnPoints, (std::vector<Vec3>{{1, 0, 2}, {3, 0, 4}}));
    ASSERT_EQ(m.decor.size(), 1u);
    EXPECT_EQ(m.decor[0].kind, "tree");
    // Each fallback differs from the value in the JSON (6 against 8, 10 against 12.5, false
    // against true), so returning the fallback by mistake would fail. The last check asks for a
    // key the JSON lacks and must get its fallback, 40.
    EXPECT_EQ(m.SettingInt("maxPlayer", 6), 8);
    EXPECT_FLOAT_EQ(m.SettingFloat("aiRange", 10.0f), 12.5f);
    EXPECT_TRUE(m.SettingBool("online", false));
    EXPECT_EQ(m.SettingInt("maxItem", 40), 40);
}

TEST(MapData, BadFilesNameTheFileAndTheFault) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"scene": "x", "ground": {"size": [1, 1]})", "bad.json: malformed JSON"},
        {R"([1, 2])", "bad.json: key '<root>' must be an object"},
        {R"({"ground": {"size": [10, 10]}})", "bad.json: key 'scene' is missing"},
        {R"({"scene": "x"})", "bad.json: key 'ground' is missing"},
        {R"({"scene": "x", "ground": {"size": [10]}})", "key 'ground.size' must be an array of 2 numbers"},
        {R"({"scene": "x", "ground": {"size": [10, 10]}, "obstacles": [{"center": [0, 0, 0], "size": [1, 0, 1]}]})",
         "key 'obstacles[0].size[1]' must be a number above 0"},
        {R"({"scene": "x", "ground": {"size": [10, 10]}, "obstacles": [{"center": [0, 0, "a"], "size": [1, 1, 1]}]})",
         "key 'obstacles[0].center[2]' must be a number"},
        {R"({"scene": "x", "ground": {"size": [10, 10]}, "spawnArea": {}})", "key 'spawnArea.points' is missing"},
        {R"({"scene": "x", "ground": {"size": [10, 10]}, "settings": {"maxPlayer": "six"}})",
         "key 'settings.maxPlayer' must be a number from 1 to 256, got \"six\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const MapLoadResult r = ParseMapData(c.json, "bad.json");
        EXPECT_FALSE(r.ok());
        // A substring match, which lets some rows leave out the "bad.json: " prefix and check only
        // the key path and the fault.
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
    const MapLoadResult missing = LoadMapFile("/nonexistent/nowhere.json");
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.error, "/nonexistent/nowhere.json: cannot open map file");
}

TEST(MapGeometry, BoxesFaceOutwardAndGroundFacesUp) {
    MapData map;
    map.groundSize = {10, 10};
    // Turned by 30 degrees so the side faces are not aligned with the axes, and winding is tested
    // on a rotated box too.
    map.obstacles.push_back({Vec3(2, 1, 0), Vec3(2, 2, 4), 30.0f, false});
    const MapGeometry g = BuildMapGeometry(map);
    // Two triangles for the ground rectangle, plus six box faces of two triangles each.
    ASSERT_EQ(g.triangleCount(), 2 + 12);
    for (int t = 0; t < g.triangleCount(); ++t) {
        const Vec3 a = g.vertices[size_t(g.indices[size_t(t) * 3])];
        const Vec3 b = g.vertices[size_t(g.indices[size_t(t) * 3 + 1])];
        const Vec3 c = g.vertices[size_t(g.indices[size_t(t) * 3 + 2])];
        // The normal follows from the winding order a, b, c. It is not unit length, which is
        // enough because only signs are tested: for a triangle on the box top at y = 2 with the
        // centre at y = 1, an upward normal gives a positive dot product.
        const Vec3 normal = glm::cross(b - a, c - a);
        if (g.surfaces[size_t(t)] == MapGeometry::Surface::Ground) {
            EXPECT_GT(normal.y, 0.0f) << "triangle " << t;
        } else {
            // Outward: the triangle's centre lies on the far side of the box centre from the normal's tail.
            EXPECT_GT(glm::dot(normal, (a + b + c) / 3.0f - map.obstacles[0].center), 0.0f) << "triangle " << t;
        }
    }
}

} // namespace
} // namespace engine
