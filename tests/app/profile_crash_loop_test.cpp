// arena-sim plays on one profile and is killed without warning at random moments, over and over. Every
// restart must find the profile verifying as it is (nothing to recover, nothing kept aside) and its records
// and counters never going backwards. ARENA_CRASH_LOOP_CYCLES sets the number of cycles (scripts/ runs a
// long loop); the default keeps the test short.
#include "platform/core/log.h"
#include "platform/store/profile.h"
#include "platform/store/secure_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A stored value and the direction it may move in between two restarts; staying equal is accepted
// both ways.
struct Tracked {
    const char* key;
    bool lowerIsBetter;
};

// Records only improve; the counters and the coins only grow in headless runs (nothing is bought).
constexpr Tracked kTracked[] = {
    {"highscore", false},
    {"best_kills", false},
    {"best_time", false},
    {"best_survival", true},
    {"highscore_survival", false},
    {"best_kills_survival", false},
    {"best_time_survival", false},
    {"play", false},
    {"kills", false},
    {"money", false},
};

// Unset means 12 cycles. atoi turns text without a number into 0, so \"abc\", \"0\" and \"-5\" all
// give one cycle rather than an empty loop.
int Cycles() {
    const char* text = std::getenv("ARENA_CRASH_LOOP_CYCLES");
    return text ? std::max(1, std::atoi(text)) : 12;
}

// Forks and replaces the child with arena-sim, its output sent to /dev/null. The parent gets the
// child's pid, or -1 when fork fails, which the caller must check before it signals anything.
pid_t StartSim(const fs::path& profile, int cycle) {
    const pid_t child = fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        const std::string seed = std::to_string(cycle + 1);
        // Every third cycle plays survival: 2, 5, 8 and 11 of the default 12. The seed is the
        // cycle number plus one, so matches differ between cycles.
        execl(ARENA_SIM, ARENA_SIM, "--mode", cycle % 3 == 2 ? "survival" : "arena", "--seed", seed.c_str(),
              "--seconds", "240", "--quiet", "--profile", profile.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves the copied test process without running its
        // exit handlers or flushing its buffers.
        _exit(127);
    }
    return child;
}

// Counts names containing \".corrupt-\" directly in the directory; subdirectories are not
// searched.
size_t AsideFiles(const fs::path& dir) {
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        n += entry.path().filename().string().find(".corrupt-") != std::string::npos;
    }
    return n;
}

TEST(ProfileCrashLoopTest, KilledRunsNeverSetTheProfileBack) {
    const fs::path root = fs::temp_directory_path() / ("profile_crash_loop_" + std::to_string(::getpid()));
    const fs::path profile = root / "profile";
    fs::create_directories(profile);
    const unsigned seed = std::random_device{}();
    // Any failure prints this seed, from which the same sequence of delays can be drawn again.
    SCOPED_TRACE("kill moments from seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> killAfterMs(0, 1100);
    engine::Log::SetQuiet(true);

    std::map<std::string, int32_t> last;
    int killed = 0, finished = 0, failures = 0;
    const int cycles = Cycles();
    for (int cycle = 0; cycle < cycles && failures == 0; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        const pid_t child = StartSim(profile, cycle);
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(rng)));
        // A child that has already ended stays a zombie until waitpid, so its pid cannot have
        // passed to another process.
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The run may end before the signal arrives; then it has to have exited with 0.
        if (WIFSIGNALED(status)) {
            ++killed;
        } else {
            ++finished;
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }

        // The child has been reaped by now, so the test and the simulator never hold the profile
        // at the same time.
        engine::Profile::SetDirectory(profile.string());
        const engine::StoreStatus open = engine::Profile::Open();
        EXPECT_TRUE(open.ok && open.message.empty()) << open.message;
        EXPECT_EQ(AsideFiles(profile), 0u) << "nothing needed recovering";
        for (const Tracked& t : kTracked) {
            // An early kill can leave a key unwritten, which is fine until the key has been seen
            // once.
            if (!engine::SecureStore::HasKey(t.key)) {
                EXPECT_FALSE(last.contains(t.key)) << t.key << " went missing";
                continue;
            }
            EXPECT_TRUE(engine::SecureStore::VerifyInt(t.key)) << t.key;
            const int32_t value = engine::SecureStore::GetInt(t.key);
            if (auto it = last.find(t.key); it != last.end()) {
                EXPECT_TRUE(t.lowerIsBetter ? value <= it->second : value >= it->second)
                    << t.key << " went from " << it->second << " to " << value;
            }
            last[t.key] = value;
        }
        // The profile is closed before the next cycle starts a child on it.
        engine::Profile::Close();
        engine::Profile::SetDirectory("");
        failures += ::testing::Test::HasFailure() ? 1 : 0;
    }
    std::printf("crash loop: %d cycles, %d killed mid-run, %d finished, %d failed; %d matches ended\n",
                killed + finished, killed, finished, failures, last.contains("play") ? last["play"] : 0);
    // With no run cut short, the checks above would say nothing about kills.
    EXPECT_GT(killed, 0);
    fs::remove_all(root);
}

} // namespace
