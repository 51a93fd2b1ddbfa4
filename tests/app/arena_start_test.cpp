// `arena` without a mode starts the game as a player would, headless here: the logo, then the menu. Its
// diagnostic lines go to the log file, and to the terminal only with --verbose.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct ArenaRun {
    int exitCode = -1;
    std::string output; ///< standard output and error together
};

ArenaRun RunArena(const fs::path& profile, const std::string& args) {
    ArenaRun run;
    // The log file follows the profile directory unless the environment names one.
    const std::string command = "env -u ARENA_LOG_FILE " + std::string(ARENA_BINARY) + " --headless --profile " +
                                profile.string() + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return run;
    }
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) {
        run.output.append(buffer, n);
    }
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ArenaStart, WithoutAModeTheGameReachesTheMenuAndKeepsItsDiagnosticsInTheLog) {
    const fs::path profile = fs::temp_directory_path() / ("arena_start_" + std::to_string(getpid()));
    fs::remove_all(profile);

    const ArenaRun quiet = RunArena(profile, "--exit-after 3");
    ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
    EXPECT_NE(quiet.output.find("arena: in the scene Menu"), std::string::npos) << quiet.output;
    EXPECT_EQ(quiet.output.find("Quality Setting: "), std::string::npos) << quiet.output;
    EXPECT_NE(ReadFile(profile / "arena.log").find("Quality Setting: "), std::string::npos);

    const ArenaRun verbose = RunArena(profile, "--exit-after 3 --verbose");
    ASSERT_EQ(verbose.exitCode, 0) << verbose.output;
    EXPECT_NE(verbose.output.find("Quality Setting: "), std::string::npos) << verbose.output;
    fs::remove_all(profile);
}

} // namespace
