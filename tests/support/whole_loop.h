#pragma once

// The whole loop a new player walks (tests/scripts/whole_loop.script), played by `arena` on a fresh profile,
// and what the profile must hold afterwards. Shared by the headless run and the one in a window.

#include "platform/store/analytics_log.h"
#include "platform/store/profile.h"
#include "platform/store/secure_store.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace wholeloop {

namespace fs = std::filesystem;

struct Run {
    int exitCode = -1;
    std::string output; ///< standard output and error together
};

/// Plays the loop script with `flags` on a fresh profile in `profile`.
inline Run Play(const fs::path& profile, const std::string& flags, const std::string& env = "") {
    fs::remove_all(profile);
    const std::string command = "env -u ARENA_LOG_FILE SDL_AUDIODRIVER=dummy " + env + " " + ARENA_BINARY +
                                " --profile " + profile.string() + " " + flags + " --script " + ARENA_LOOP_SCRIPT +
                                " 2>&1";
    Run run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return run;
    }
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
        run.output.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

/// The records, coins and heroes the loop leaves: three matches counted (the tutorial's and two ends), the
/// Scout bought and chosen, and a balance that is the start's 1000 plus every coin gain minus every loss the
/// analytics table recorded.
inline void ExpectProfileAfterTheLoop(const fs::path& dir) {
    const std::string before = engine::Profile::Directory();
    engine::Profile::Close();
    engine::Profile::SetDirectory(dir.string());
    using engine::SecureStore;
    for (const char* key : {"play", "money", "selected", "best_time", "best_survival", "ads"}) {
        EXPECT_TRUE(SecureStore::VerifyInt(key)) << key;
    }
    EXPECT_EQ(SecureStore::GetInt("play"), 3);
    EXPECT_EQ(SecureStore::GetInt("ads"), 1) << "one Arena end of three before an interstitial";
    EXPECT_EQ(SecureStore::GetInt("selected"), 1);
    const std::vector<int32_t> list = SecureStore::GetIntArray("list");
    ASSERT_GT(list.size(), 1u);
    EXPECT_EQ(list[1], 1) << "the Scout is owned";
    EXPECT_GT(SecureStore::GetInt("best_time"), 0);
    EXPECT_LT(SecureStore::GetInt("best_survival"), 50) << "a finishing place better than the default";

    int32_t balance = 1000;
    int32_t last = -1;
    bool arena = false, survival = false, bought = false;
    for (const engine::AnalyticsEvent& e : engine::AnalyticsLog::Recent(1000)) {
        if (e.name != "coin_gain" && e.name != "coin_loss") {
            continue;
        }
        const std::string reason = e.fields.value("reason", "");
        const int32_t amount = e.fields.value("amount", 0);
        balance += e.name == "coin_gain" ? amount : -amount;
        last = e.fields.value("balance", -1);
        arena = arena || reason == "Arena Match";
        survival = survival || reason == "Survival Match";
        bought = bought || (reason == "Buy Hero" && amount == 500);
    }
    EXPECT_TRUE(arena && survival && bought);
    EXPECT_EQ(SecureStore::GetInt("money"), balance);
    EXPECT_EQ(last, balance);
    engine::Profile::Close();
    engine::Profile::SetDirectory(before);
}

} // namespace wholeloop
