/*
 * Runs the arena-sim program as a child process and judges it by its exit code, its output and its
 * event log. A refused command line must exit with 2, and bad data or an unwritable log with 1.
 * The data tests copy the data folder into a temporary directory, damage the copy and point the
 * child at it through an environment variable. The match tests fix the seed, then either replay
 * the log against the scoring and respawn rules or compare the logs of two runs.
 */
#include "app/sim_run.h"
#include "platform/data/data_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using nlohmann::json;

using apptest::RunSim;
using apptest::SimRun;

// Trailing newlines are dropped before the cut, as otherwise the last line would be empty. Text
// without a line break is returned whole.
std::string LastLine(const std::string& text) {
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == '\n') {
        trimmed.pop_back();
    }
    const size_t cut = trimmed.rfind('\n');
    return cut == std::string::npos ? trimmed : trimmed.substr(cut + 1);
}

// Each line is one JSON object, and a line cut short makes the parse throw. A log that cannot be
// opened gives an empty list without an error, so callers have to check for that themselves.
std::vector<json> ReadLog(const std::filesystem::path& path) {
    std::vector<json> events;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        events.push_back(json::parse(line));
    }
    return events;
}

class ArenaSimTest : public testing::Test {
protected:
    // Creates the directory on first use and returns a path inside it; the named file or folder
    // itself is not created.
    std::filesystem::path Temp(const std::string& name) {
        const auto dir = std::filesystem::temp_directory_path() / ("arena_sim_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir / name;
    }
    // Builds the same path as Temp. Removing a directory that does not exist is no error, so tests
    // that never asked for one pass through here too.
    void TearDown() override {
        std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                    ("arena_sim_test_" + std::to_string(::getpid())));
    }
};

TEST_F(ArenaSimTest, RefusedCommandLinesExitWithTwoAndSayWhatIsAccepted) {
    for (const char* args : {"--mode pvp", "--seed x", "--frobnicate"}) {
        SCOPED_TRACE(args);
        const SimRun run = RunSim(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find("usage: arena-sim --mode arena|survival"), std::string::npos) << run.output;
    }
}

TEST_F(ArenaSimTest, ShippedMapsValidate) {
    const SimRun run = RunSim("--validate-maps");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("_Scene1"), std::string::npos) << run.output;
}

// Runs with ARENA_DATA_DIR pointing at `dir` (the child inherits it).
SimRun RunSimOnData(const std::filesystem::path& dir, const std::string& args) {
    ::setenv("ARENA_DATA_DIR", dir.c_str(), 1);
    // The child has ended by the time its result is returned, so the variable can be cleared right
    // after and does not steer the runs that follow.
    SimRun run = RunSim(args);
    ::unsetenv("ARENA_DATA_DIR");
    return run;
}

TEST_F(ArenaSimTest, DamagedOrMissingDataStopsValidationAndPlayWithOneLine) {
    const auto data = Temp("data");
    std::filesystem::copy(engine::FindDataDirectory().path, data, std::filesystem::copy_options::recursive);
    // The untouched copy has to pass first; only then can the failures below be put down to the
    // damage.
    const SimRun good = RunSimOnData(data, "--validate-maps");
    EXPECT_EQ(good.exitCode, 0) << good.output;
    EXPECT_NE(good.output.find("/terms.json: ok"), std::string::npos) << "every file play needs is checked";
    EXPECT_NE(good.output.find("/animators/menu_female.json: ok"), std::string::npos) << good.output;

    std::filesystem::remove(data / "maps" / "_Scene2.json");
    {
        std::ifstream in(data / "maps" / "_Scene1.json");
        std::string map((std::istreambuf_iterator<char>(in)), {});
        // The count of 14 is the length of the text being replaced, from the opening quote to the
        // 6. If the shipped map no longer holds exactly this text, find returns npos and replace
        // throws, so the test fails instead of checking an undamaged map.
        map.replace(map.find("\"maxPlayer\": 6"), 14, "\"maxPlayer\": 0");
        std::ofstream(data / "maps" / "_Scene1.json") << map;
    }
    const std::string missing = "_Scene2.json: required map is missing";
    const std::string roster = "_Scene1.json: key 'settings.maxPlayer' must be a number from 1 to 256, got 0";
    // Validation and play must both report both faults, so checking may not stop at the first bad
    // file.
    for (const char* args : {"--validate-maps", "--mode arena --seconds 1 --quiet"}) {
        SCOPED_TRACE(args);
        const SimRun run = RunSimOnData(data, args);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(missing), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(roster), std::string::npos) << run.output;
    }

    // This folder does not exist, so the message has to name the path that was tried.
    const SimRun nowhere = RunSimOnData(data / "nothing", "--validate-maps");
    EXPECT_EQ(nowhere.exitCode, 1);
    EXPECT_NE(nowhere.output.find("data folder not found (no terms.json); tried " + (data / "nothing").string()),
              std::string::npos)
        << nowhere.output;
}

TEST_F(ArenaSimTest, AMissingOrDamagedEffectFileStopsValidationAndPlayWithOneLineEach) {
    const auto data = Temp("data");
    std::filesystem::copy(engine::FindDataDirectory().path, data, std::filesystem::copy_options::recursive);
    const auto effects = data / "effects";
    // Four files are spoilt in four ways: one is missing, one has a number out of range, one names
    // an unknown sound and one is cut off in the middle of its JSON.
    std::filesystem::remove(effects / "roll_dust.json");
    std::ofstream(effects / "death.json") << R"({"burst": 3, "spread": 400, "lifetime": 1,
        "color": [{"t": 0, "color": [1, 1, 1, 1]}], "size": [{"t": 0, "size": 1}]})";
    std::ofstream(effects / "level_up.json")
        << R"({"burst": 3, "lifetime": 1, "color": [{"t": 0, "color": [1, 1, 1, 1]}],
        "size": [{"t": 0, "size": 1}], "sound": {"clip": "trumpet", "volume": 0.5}})";
    std::ofstream(effects / "spark.json") << "{\"burst\": ";
    // The last entry stops after the path because the rest is the JSON parser's own wording, which
    // the test does not pin down.
    const std::string lines[] = {
        (effects / "roll_dust.json").string() + ": missing; the match plays the effect 'roll_dust'",
        (effects / "death.json").string() + ": key 'spread' must be a number from 0 to 180, got 400",
        (effects / "level_up.json").string() + ": key 'sound.clip' names no sound the game has, got \"trumpet\"",
        (effects / "spark.json").string() + ": ",
    };
    for (const char* args : {"--validate-maps", "--mode arena --seconds 1 --quiet"}) {
        SCOPED_TRACE(args);
        const SimRun run = RunSimOnData(data, args);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        for (const std::string& line : lines) {
            EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
        }
    }
    const SimRun check = RunSimOnData(data, "--validate-maps");
    EXPECT_NE(check.output.find("data: FAILED"), std::string::npos) << check.output;
    // The count goes by file, so the four spoilt effects must give exactly four refusals.
    EXPECT_NE(check.output.find("4 refused"), std::string::npos) << check.output;
}

TEST_F(ArenaSimTest, AnInstalledProgramFindsTheDataBesideIt) {
    // The layer `cmake --install` writes: bin/arena-sim and share/arena/data.
    const auto root = Temp("installed");
    std::filesystem::create_directories(root / "bin");
    std::filesystem::create_directories(root / "share" / "arena");
    // A hard link is the program under another path (the lookup goes by that path); a copy where none can be made.
    std::error_code linked;
    // With the error code passed in, a failed link is reported instead of thrown. Links cannot
    // cross file systems, so this happens when the temporary directory is on another one.
    std::filesystem::create_hard_link(ARENA_SIM, root / "bin" / "arena-sim", linked);
    if (linked) {
        std::filesystem::copy_file(ARENA_SIM, root / "bin" / "arena-sim");
    }
    std::filesystem::copy(engine::FindDataDirectory().path, root / "share" / "arena" / "data",
                          std::filesystem::copy_options::recursive);
    // The program is started by its installed path, because that path decides where it looks for
    // data. Error output is merged in so that a failure message shows up in the test report.
    const std::string command = (root / "bin" / "arena-sim").string() + " --validate-maps 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) {
        output.append(buffer, n);
    }
    // pclose returns the wait status, which is 0 only when the program exited normally with code
    // 0.
    EXPECT_EQ(pclose(pipe), 0) << output;
    EXPECT_NE(output.find((root / "share" / "arena" / "data" / "terms.json").string() + ": ok"), std::string::npos)
        << output;
}

TEST_F(ArenaSimTest, AnEventLogThatCannotBeWrittenFailsTheRun) {
    // On Linux /dev/full opens like any file but fails every write for lack of space, so the fault
    // appears only once the log is being written.
    const SimRun run = RunSim("--mode arena --seconds 2 --quiet --log /dev/full");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("arena-sim: event log incomplete: lines lost writing /dev/full: No space left on device"),
              std::string::npos)
        << run.output;
}

// One seeded Arena match with the autopilot, checked against the rules through its event log.
TEST_F(ArenaSimTest, SeededArenaFollowsTheRules) {
    const auto log = Temp("arena.jsonl");
    const SimRun run = RunSim("--mode arena --seed 3 --seconds 90 --quiet --log " + log.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const json summary = json::parse(LastLine(run.output));
    EXPECT_EQ(summary["mode"], "arena");
    EXPECT_EQ(summary["seed"], 3);
    EXPECT_GT(summary["frames"].get<int>(), 0);
    EXPECT_GT(summary["speed"].get<double>(), 0.0);

    const std::vector<json> events = ReadLog(log);
    ASSERT_FALSE(events.empty());
    // These maps rebuild each player's level, score and time of death from the events alone, and
    // every later event is checked against them before it updates them.
    std::map<std::string, int> level;
    std::map<std::string, int> score;
    std::map<std::string, double> deathAt;
    int kills = 0;
    int respawnsChecked = 0;
    bool started = false;
    for (const json& e : events) {
        const std::string ev = e["ev"];
        const double t = e["t"];
        if (ev == "match_start") {
            started = true;
            ASSERT_EQ(e["roster"].size(), 6u);
            for (const json& r : e["roster"]) {
                level[r["name"]] = 1;
                score[r["name"]] = 0;
            }
        } else if (ev == "energy") {
            level[e["who"]] = e["level"];
        } else if (ev == "pickup") {
            // A player can carry at most as many bullets as its level, so a pickup may not lift
            // the count above it.
            EXPECT_LE(e["bullet"].get<int>(), level[e["who"]]) << e.dump();
        } else if (ev == "kill") {
            ++kills;
            const std::string killer = e["killer"], victim = e["victim"];
            EXPECT_EQ(e["victim_score"].get<int>(), score[victim]) << e.dump();
            // A kill earns 200 points plus a fifth of the victim's score, rounded down. A killer
            // at 0 who beats a victim at 200 gets 0 + 200 + 40 = 240. The victim's own score is
            // not cleared here but when it respawns.
            EXPECT_EQ(e["killer_score"].get<int>(), score[killer] + 200 + score[victim] / 5) << e.dump();
            score[killer] = e["killer_score"];
            deathAt[victim] = t;
        } else if (ev == "respawn") {
            const std::string who = e["who"];
            // A respawn without a recorded death has no waiting time to measure; it only resets
            // the player below.
            if (deathAt.count(who)) {
                // The death routine (2.1 s) and the respawn wait (3.5 s), each ending at a frame.
                const double after = t - deathAt[who];
                // The two waits add up to 5.6 s. A millisecond is allowed below for rounding and
                // three frames at 60 per second above, so 5.599 to 5.65 s passes.
                EXPECT_GE(after, 5.6 - 1e-3) << e.dump();
                EXPECT_LE(after, 5.6 + 3.0 / 60.0) << e.dump();
                deathAt.erase(who);
                ++respawnsChecked;
            }
            // A new life starts again at level 1 with no points, which the next kill involving
            // this player relies on.
            level[who] = 1;
            score[who] = 0;
        }
    }
    // Without these three checks, a log holding no kills or respawns would pass because nothing in
    // it was ever compared.
    EXPECT_TRUE(started);
    EXPECT_GT(kills, 0);
    EXPECT_GT(respawnsChecked, 0);
}

TEST_F(ArenaSimTest, SameSeedGivesTheSameLog) {
    const auto a = Temp("a.jsonl");
    const auto b = Temp("b.jsonl");
    // Both runs use the same arguments except for the log path, so any difference must come from
    // the program itself.
    ASSERT_EQ(RunSim("--mode arena --seed 11 --seconds 30 --quiet --log " + a.string()).exitCode, 0);
    ASSERT_EQ(RunSim("--mode arena --seed 11 --seconds 30 --quiet --log " + b.string()).exitCode, 0);
    std::ifstream fa(a), fb(b);
    std::stringstream sa, sb;
    sa << fa.rdbuf();
    sb << fb.rdbuf();
    // Two empty logs would compare equal, so the first must hold something. The comparison is byte
    // for byte, which means event lines may not contain anything that changes between runs, such
    // as the time of day.
    ASSERT_FALSE(sa.str().empty());
    EXPECT_EQ(sa.str(), sb.str());
}

} // namespace
