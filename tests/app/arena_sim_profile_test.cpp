// The profile across headless runs: what one arena-sim run stores, the next one sees.
#include "app/sim_run.h"
#include "platform/store/profile.h"
#include "platform/store/secure_store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

using apptest::RunSim;
using apptest::SimRun;

json Summary(const SimRun& run) {
    std::string text = run.output;
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    const size_t cut = text.rfind('\n');
    return json::parse(cut == std::string::npos ? text : text.substr(cut + 1));
}

// The stored values the end screen keeps, read from the profile directory the runs shared.
std::map<std::string, int> ReadProfile(const fs::path& dir) {
    const std::string before = engine::Profile::Directory();
    engine::Profile::Close();
    engine::Profile::SetDirectory(dir.string());
    std::map<std::string, int> values;
    for (const char* key : {"play", "money", "ads", "highscore", "best_kills", "best_time", "kills"}) {
        EXPECT_TRUE(engine::SecureStore::VerifyInt(key)) << key;
        values[key] = engine::SecureStore::GetInt(key);
    }
    engine::Profile::Close();
    engine::Profile::SetDirectory(before);
    return values;
}

class ArenaSimProfileTest : public testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("arena_sim_profile_test_" + std::to_string(::getpid()));
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
};

TEST_F(ArenaSimProfileTest, SecondRunSeesTheFirstRunsRecordsCoinsAndCounters) {
    const fs::path profile = root / "profile";
    const std::string common = " --seconds 600 --ad failed --quiet --profile " + profile.string();

    const SimRun first = RunSim("--mode arena --seed 1" + common);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const json a = Summary(first);
    ASSERT_TRUE(a["match_ended"].get<bool>()) << a.dump();
    const std::map<std::string, int> afterFirst = ReadProfile(profile);
    EXPECT_EQ(afterFirst.at("play"), 1);
    EXPECT_EQ(afterFirst.at("ads"), 1);
    EXPECT_EQ(afterFirst.at("highscore"), a["score"].get<int>());
    EXPECT_EQ(afterFirst.at("kills"), a["kills"].get<int>());

    const SimRun second = RunSim("--mode arena --seed 5" + common);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const json b = Summary(second);
    ASSERT_TRUE(b["match_ended"].get<bool>()) << b.dump();
    const int scoreA = a["score"], scoreB = b["score"];
    // Below the first run's score but above half of it: a fresh profile would have shown a record.
    ASSERT_GT(scoreB, scoreA / 2) << b.dump();
    ASSERT_LT(scoreB, scoreA) << b.dump();
    EXPECT_FALSE(b["best"].get<bool>()) << b.dump();
    EXPECT_EQ(b["stars"], double(scoreB) > scoreA * 0.8 ? 3 : 2) << b.dump();

    const std::map<std::string, int> afterSecond = ReadProfile(profile);
    EXPECT_EQ(afterSecond.at("play"), 2);
    EXPECT_EQ(afterSecond.at("ads"), 2);
    EXPECT_EQ(afterSecond.at("money"), afterFirst.at("money") + b["reward"].get<int>());
    EXPECT_EQ(afterSecond.at("highscore"), scoreA);
    EXPECT_EQ(afterSecond.at("best_kills"), std::max(a["kills"].get<int>(), b["kills"].get<int>()));
    EXPECT_EQ(afterSecond.at("best_time"), std::max(a["time"].get<int>(), b["time"].get<int>()));
    EXPECT_EQ(afterSecond.at("kills"), a["kills"].get<int>() + b["kills"].get<int>());
}

TEST_F(ArenaSimProfileTest, ProfileThatCannotBeWrittenIsRefusedNamingIt) {
    std::ofstream(root / "file") << "not a directory";
    std::vector<fs::path> refused = {root / "file" / "profile"};
    if (::geteuid() != 0) { // permissions do not bind the superuser
        fs::create_directories(root / "locked");
        fs::permissions(root / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        refused.push_back(root / "locked");
    }
    for (const fs::path& dir : refused) {
        SCOPED_TRACE(dir.string());
        const SimRun run = RunSim("--mode arena --seed 3 --seconds 5 --profile " + dir.string());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.output, "arena-sim: cannot write the profile directory " + dir.string() + "\n");
    }
    if (fs::exists(root / "locked")) {
        fs::permissions(root / "locked", fs::perms::owner_all);
    }
}

} // namespace
