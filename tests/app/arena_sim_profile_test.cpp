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
#include <iterator>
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

// Parses the last non-empty line of the output as JSON. Trailing newlines go first, then
// everything up to the last newline left, so "loading\n{}\n" gives "{}". If the run ended on
// something other than JSON, the parse throws and the test fails there.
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
    // The profile directory is shared by the whole process, so the one in use is remembered and
    // put back at the end. Close comes before each change of directory, so that this process does
    // not hold a profile open while a later run works on the same files.
    const std::string before = engine::Profile::Directory();
    engine::Profile::Close();
    engine::Profile::SetDirectory(dir.string());
    std::map<std::string, int> values;
    // A key that fails verification marks the test as failed, but the loop goes on and reads the
    // remaining keys, so one report shows every bad key.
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
        // The process id keeps test programs that run at the same time out of each other's
        // directories.
        root = fs::temp_directory_path() / ("arena_sim_profile_test_" + std::to_string(::getpid()));
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
};

TEST_F(ArenaSimProfileTest, SecondRunSeesTheFirstRunsRecordsCoinsAndCounters) {
    const fs::path profile = root / "profile";
    // The text starts with a space because it is appended to the mode and seed. Ten minutes must
    // be enough for a match to end, which is asserted through match_ended before any record is
    // compared.
    const std::string common = " --seconds 600 --ad failed --quiet --profile " + profile.string();

    const SimRun first = RunSim("--mode arena --seed 1" + common);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const json a = Summary(first);
    ASSERT_TRUE(a["match_ended"].get<bool>()) << a.dump();
    const std::map<std::string, int> afterFirst = ReadProfile(profile);
    EXPECT_EQ(afterFirst.at("play"), 1);
    EXPECT_EQ(afterFirst.at("ads"), 1);
    // The profile directory is new, so the first run's score becomes the record whatever it is.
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
    // The stars depend on the share of the old record that was reached. With a record of 1000, a
    // score of 801 to 999 gives 3 stars and 501 to 800 gives 2; the two asserts above keep the
    // second score inside that span.
    EXPECT_EQ(b["stars"], double(scoreB) > scoreA * 0.8 ? 3 : 2) << b.dump();

    const std::map<std::string, int> afterSecond = ReadProfile(profile);
    EXPECT_EQ(afterSecond.at("play"), 2);
    EXPECT_EQ(afterSecond.at("ads"), 2);
    // Money and the counters add up across runs, while the records keep the larger of the two
    // values.
    EXPECT_EQ(afterSecond.at("money"), afterFirst.at("money") + b["reward"].get<int>());
    EXPECT_EQ(afterSecond.at("highscore"), scoreA);
    EXPECT_EQ(afterSecond.at("best_kills"), std::max(a["kills"].get<int>(), b["kills"].get<int>()));
    EXPECT_EQ(afterSecond.at("best_time"), std::max(a["time"].get<int>(), b["time"].get<int>()));
    EXPECT_EQ(afterSecond.at("kills"), a["kills"].get<int>() + b["kills"].get<int>());
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts the databases set aside as damaged. Journal companions share the same name prefix and are
// left out, so one damaged database counts once. Searching backwards from position 0 can only
// match at the start of the name.
size_t AsideFiles(const fs::path& dir) {
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        const bool journal = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
        n += name.rfind("profile.db.corrupt-", 0) == 0 && !journal;
    }
    return n;
}

// A damaged page used to crash every start; now the file is kept aside and the copy carries on.
TEST_F(ArenaSimProfileTest, ADamagedPageIsKeptAsideAndTheRecordsCarryOn) {
    const fs::path profile = root / "profile";
    const std::string common = " --seconds 600 --ad failed --quiet --profile " + profile.string();
    const SimRun first = RunSim("--mode arena --seed 1" + common);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::map<std::string, int> before = ReadProfile(profile);
    {
        // Opening for both reading and writing keeps the existing content; writing alone would
        // empty the file. The block ends the stream's life, so the 12 overwritten bytes have
        // reached the file before the next run opens it.
        std::fstream f(profile / "profile.db", std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(4096);
        f.write(std::string(12, '\xff').data(), 12);
    }

    const SimRun second = RunSim("--mode arena --seed 7" + common);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(AsideFiles(profile), 1u);
    const std::map<std::string, int> after = ReadProfile(profile);
    // Exactly one more play than before proves that the old values were carried over: a profile
    // started from nothing would show 1 play here instead of 2.
    EXPECT_EQ(after.at("play"), before.at("play") + 1);
    EXPECT_EQ(after.at("money"), before.at("money") + Summary(second)["reward"].get<int>());
    EXPECT_GE(after.at("highscore"), before.at("highscore"));
}

TEST_F(ArenaSimProfileTest, AKeyAtFaultStopsTheRunUnlessToldToGoOn) {
    const fs::path profile = root / "profile";
    const std::string common = " --mode arena --seed 3 --seconds 5 --quiet --profile " + profile.string();
    ASSERT_EQ(RunSim(common).exitCode, 0);
    fs::remove(profile / "store.key");
    fs::create_directory(profile / "store.key"); // unreadable as a file, even for the superuser
    // The bytes are taken after the good run and compared at the end, so the comparison covers
    // both the refused run and the one told to keep going.
    const std::string db = ReadBytes(profile / "profile.db");

    const SimRun refused = RunSim(common);
    EXPECT_EQ(refused.exitCode, 2);
    // Counting newlines makes sure the refusal is a single line; the checks after it require that
    // line to name the key file and the switch that overrides it.
    EXPECT_EQ(std::count(refused.output.begin(), refused.output.end(), '\n'), 1) << refused.output;
    EXPECT_NE(refused.output.find((profile / "store.key").string() + " cannot be read"), std::string::npos)
        << refused.output;
    EXPECT_NE(refused.output.find("--keep-going"), std::string::npos) << refused.output;

    const SimRun kept = RunSim(common + " --keep-going");
    EXPECT_EQ(kept.exitCode, 0) << kept.output;
    EXPECT_EQ(ReadBytes(profile / "profile.db"), db) << "the profile on disk is left untouched";
}

// The file-size limit makes the profile's journal refuse to grow, so writes fail part way through the run.
TEST_F(ArenaSimProfileTest, WritesThatFailEndTheRunWithOneLineAndExit1) {
    const fs::path profile = root / "profile";
    const std::string common = " --mode arena --seed 3 --seconds 30 --quiet --profile " + profile.string();
    // The profile is first created without a limit, so the second run starts from a good profile
    // and fails only on its own writes.
    ASSERT_EQ(RunSim(common).exitCode, 0);
    // Going over a file-size limit raises SIGXFSZ, which ends a process by default. The empty trap
    // makes the shell ignore it, and the child inherits that, so the write returns an error the
    // program can report.
    const SimRun run = apptest::RunCommand("trap '' XFSZ; ulimit -f 80; " + std::string(ARENA_SIM) + common);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("profile writes failed"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find((profile / "profile.db").string()), std::string::npos) << run.output;
}

TEST_F(ArenaSimProfileTest, ProfileThatCannotBeWrittenIsRefusedNamingIt) {
    // A path below a regular file can never become a directory, not even for the superuser, so
    // this case holds for whoever runs the tests.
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
        // The whole output is compared, not searched, so the program may print nothing besides
        // this line.
        EXPECT_EQ(run.output, "arena-sim: cannot write the profile directory " + dir.string() + "\n");
    }
    // Write permission is given back so that TearDown can delete whatever the directory holds.
    if (fs::exists(root / "locked")) {
        fs::permissions(root / "locked", fs::perms::owner_all);
    }
}

} // namespace
