// Runs `arena --headless --script` against the real Arena match and reads its exit code and messages.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// An `exitCode` of -1 means that no exit code was obtained: the pipe could not be opened or the
// shell did not exit normally. The tests expect 0 or 1, so such a run fails them.
struct Outcome {
    int exitCode = -1;
    std::string errors; ///< standard error
};

// The process id and the test name together make the directory unique, so tests running at the
// same time do not share files. Several `Play` calls in one test do share it: each overwrites
// walk.txt, while the profile directory stays the same.
class ArenaScript : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("arena-script-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    Outcome Play(const std::string& script, const char* mode = "arena") {
        const fs::path file = m_dir / "walk.txt";
        // The temporary stream closes at the end of this statement, so the script is fully written
        // before the shell starts.
        std::ofstream(file) << script;
        // The `cd` lets the script be passed as plain walk.txt, the name the expected messages
        // begin with. The order of the redirections matters: standard error is pointed at the pipe
        // first, then standard output is dropped. The other way round, both would be lost.
        const std::string command = "cd " + m_dir.string() + " && ARENA_PROFILE_DIR=" + (m_dir / "profile").string() +
                                    " " + ARENA_BINARY + " --mode " + mode +
                                    " --headless --script walk.txt 2>&1 >/dev/null";
        Outcome run;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) {
            return run;
        }
        char buffer[512];
        // A line longer than the buffer arrives in pieces, which the appending joins again.
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            run.errors += buffer;
        }
        const int status = ::pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

private:
    fs::path m_dir;
};

TEST_F(ArenaScript, PausesWithEscapeAndResumesByTapOrByTheKeyboardFocus) {
    // The second pass has no tap, so only the keys can close the window there.
    const Outcome run = Play("# the pause window, as a player reaches it\n"
                             "expect scene _Scene1\n"
                             "key Escape\n"
                             "expect visible Pause\n"
                             "tap Resume\n"
                             "expect hidden Pause\n"
                             "key Escape\n"
                             "expect visible Pause\n"
                             "key Down\n"
                             "key Down\n"
                             "key Up\n"
                             "key Return\n"
                             "expect hidden Pause\n");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
}

TEST_F(ArenaScript, AStepThatFindsNothingStopsTheRunNamingItsLine) {
    const Outcome run = Play("wait 0.5\ntap Resume\nexpect hidden Pause\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("walk.txt:2: tap Resume: nothing on screen is named or shows 'Resume' (on screen: "),
              std::string::npos)
        << run.errors;
    // Nothing here presses Escape, so the step has to run out its 10 s.
    const Outcome waited = Play("expect visible Pause\n", "survival");
    EXPECT_EQ(waited.exitCode, 1);
    EXPECT_NE(waited.errors.find("walk.txt:1: expect visible Pause: after 10 s nothing on screen"), std::string::npos)
        << waited.errors;
}

// Picture scripts stage their moments with cheats, which act through the game's own calls: the level shows on
// the fighter's label, the kill on the HUD's count, and a cheat that cannot be done stops the run.
TEST_F(ArenaScript, CheatsStageALevelAKillAndRageAndRefuseWhatCannotBeDone) {
    // The first rage must succeed for the second to be refused, and the 8 in the message shows
    // that the seven steps before it passed.
    const Outcome run = Play("expect scene _Scene1\n"
                             "wait 0.5\n"
                             "cheat energy 100\n"
                             "expect visible Lv.2\n"
                             "cheat kill\n"
                             "expect visible 1\n"
                             "cheat rage\n"
                             "cheat rage\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("walk.txt:8: cheat rage: the fighter rages already"), std::string::npos) << run.errors;
    const Outcome unknown = Play("cheat gold 100\n");
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.errors.find(
                  "walk.txt:1: cheat gold 100: unknown cheat 'gold 100' (known: energy N, rage, kill, particles N)"),
              std::string::npos)
        << unknown.errors;
}

TEST_F(ArenaScript, ABadLineIsRefusedBeforeTheMatch) {
    // A valid first line shows that the number reported is the bad line's own.
    const Outcome bad = Play("wait 1\nwiat 2\n");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.errors.find("walk.txt:2: unknown step 'wiat'"), std::string::npos) << bad.errors;
}

} // namespace
