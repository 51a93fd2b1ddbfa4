/*
 * Runs map validation over the shipped maps and over small maps written to a temporary folder.
 * ValidateAllMaps takes a directory and gives one report per map, plus printable lines that end
 * with a summary; ValidateMap checks a single loaded map. The shipped maps must pass and meet
 * minimum spawn counts and walkable areas, while each broken map must fail for its own reason
 * without stopping the maps after it from being checked.
 */
#include "platform/map/map_data.h"
#include "platform/map/map_validation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace engine {
namespace {

// Gives each test its own folder, named after the running test so that tests do not see each
// other's maps.
class MapFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("maps_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that died before TearDown may have left maps here, which would change the report
        // counts.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The temporary stream is destroyed at the end of the statement, so the text is flushed and
    // the file closed before validation reads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

    std::filesystem::path dir;
};

constexpr const char* kGoodMap = R"({"scene": "Good", "ground": {"size": [20, 20]},
    "obstacles": [{"center": [0, 1, 0], "size": [2, 2, 2]}],
    "spawnArea": {"points": [[5, 0, 5], [-5, 0, -5]]}})";

TEST(MapValidation, EveryShippedMapValidates) {
    const MapsValidation all = ValidateAllMaps(MapsDirectory());
    EXPECT_TRUE(all.ok) << ::testing::PrintToString(all.lines);
    // An exact count: adding or removing a shipped map means changing this number.
    ASSERT_EQ(all.reports.size(), 4u);
    for (const MapReport& report : all.reports) {
        SCOPED_TRACE(report.Line());
        EXPECT_TRUE(report.ok);
        EXPECT_GT(report.polys, 0);
        // Equality means the walkable mesh is one piece, with no polygons cut off from the rest.
        EXPECT_EQ(report.connectedPolys, report.polys);
    }
}

TEST(MapValidation, ShippedMapsHaveTheirScenesAndSpawnPoints) {
    struct Case {
        const char* scene;
        size_t minSpawns;
        float minArea;
    };
    // The numbers are lower bounds, so a map may grow without touching this table. Menu may have
    // no spawn points at all.
    for (const Case c : {Case{"_Scene1", 10, 1000.0f}, Case{"_Scene2", 16, 4500.0f}, Case{"_OnlineScene", 6, 1500.0f},
                         Case{"Menu", 0, 50.0f}}) {
        SCOPED_TRACE(c.scene);
        const MapLoadResult loaded = LoadMapFile(MapPath(c.scene));
        ASSERT_TRUE(loaded.ok()) << loaded.error;
        EXPECT_EQ(loaded.map->scene, c.scene);
        EXPECT_GE(loaded.map->spawnPoints.size(), c.minSpawns);
        EXPECT_GE(ValidateMap(*loaded.map).walkableArea, c.minArea);
    }
}

TEST_F(MapFolder, BrokenMapsAreReportedByName) {
    // Results are compared by index further down, so the a_ to e_ prefixes spell out the order the
    // reports must come in.
    Write("a_good.json", kGoodMap);
    Write("b_truncated.json", R"({"scene": "Truncated", "ground": )");
    Write("c_nospawn.json", R"({"scene": "NoSpawn", "ground": {"size": [20, 20]}, "spawnArea": {"points": []}})");
    Write("d_offmesh.json",
          R"({"scene": "OffMesh", "ground": {"size": [20, 20]}, "spawnArea": {"points": [[0, 0, 0], [30, 0, 0]]}})");
    // The box is 20 deep on ground 20 deep, so it reaches from edge to edge and leaves two
    // separate halves. The spawn point at x = 5 is clear of it, which leaves the split as the
    // fault.
    Write("e_split.json", R"({"scene": "Split", "ground": {"size": [20, 20]},
        "obstacles": [{"center": [0, 1, 0], "size": [2, 2, 20]}], "spawnArea": {"points": [[5, 0, 0]]}})");

    const MapsValidation all = ValidateAllMaps(dir.string());
    EXPECT_FALSE(all.ok);
    ASSERT_EQ(all.reports.size(), 5u);
    ASSERT_EQ(all.lines.size(), 6u);
    EXPECT_EQ(all.lines.back(), "maps: FAILED (5 checked)");

    struct Expect {
        const char* name;
        bool ok;
        const char* problem;
    };
    // A report carries the scene name once the JSON has parsed; the truncated map never gets that
    // far and goes by its file name.
    const Expect expected[] = {
        {"Good", true, ""},
        {"b_truncated.json", false, "b_truncated.json: malformed JSON"},
        {"NoSpawn", false, "spawn area has no spawn points"},
        {"OffMesh", false, "spawn point 1 is more than 1 m from the mesh"},
        {"Split", false, "walkable area is split"},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(all.lines[i]);
        EXPECT_EQ(all.reports[i].name, expected[i].name);
        EXPECT_EQ(all.reports[i].ok, expected[i].ok);
        EXPECT_NE(all.lines[i].find(std::string(expected[i].name) + ": "), std::string::npos);
        EXPECT_NE(all.lines[i].find(expected[i].problem), std::string::npos);
    }
}

TEST_F(MapFolder, EmptyOrMissingFolderFails) {
    // SetUp has just created the folder and nothing was written to it, so zero maps counts as a
    // failure, not as a pass with nothing to check.
    EXPECT_FALSE(ValidateAllMaps(dir.string()).ok);
    const MapsValidation missing = ValidateAllMaps((dir / "nothing").string());
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.lines.front().find("cannot list maps"), std::string::npos);
}

} // namespace
} // namespace engine
