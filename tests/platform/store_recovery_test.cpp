/*
 * Puts the store through broken files, an unusable directory and a writer killed in mid-write, and
 * checks what a reopened profile still holds. The tests drive the static store calls, which open
 * the profile on first use, so Close marks the end of one session and the next call starts
 * another. The directory test changes only names and opens nothing. The killed writer test forks,
 * and parent and child each open a connection of their own.
 */
#include "store_fixture.h"

#include "platform/store/preferences.h"
#include "platform/store/secure_store.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace engine {
namespace {

using StoreRecovery = StoreTest;

// Searching backwards from position 0 can match only at the start of the name, which makes this a
// prefix test. The order of the result is whatever the directory yields.
std::vector<std::string> FilesStartingWith(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) {
            names.push_back(name);
        }
    }
    return names;
}

TEST_F(StoreRecovery, CorruptFileIsKeptAsideAndAFreshOneWorks) {
    const std::string garbage(8192, '\x5a');
    // No profile has been closed in this directory, so there is no verified copy and the store has
    // to start afresh.
    std::ofstream(DbPath(), std::ios::binary) << garbage;

    const StoreStatus status = Profile::Open();
    EXPECT_TRUE(status.ok) << status.message;
    ASSERT_TRUE(SecureStore::SetInt("money", 1000));
    EXPECT_TRUE(SecureStore::VerifyInt("money"));

    const std::vector<std::string> aside = FilesStartingWith(m_dir, "profile.db.corrupt-");
    // Must stop the test on failure, because the first name is used right below.
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(m_dir + "/" + aside[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage) << "the old file is kept untouched";

    const auto named = std::count_if(m_lines.begin(), m_lines.end(), [&](const std::string& line) {
        return line.find(DbPath()) != std::string::npos && line.find(aside[0]) != std::string::npos;
    });
    EXPECT_EQ(named, 1) << "one log line names both files";

    // A second corruption in the same second still gets a name of its own, and the copy comes back.
    Profile::Close();
    // This time the Close above has left a verified copy holding money, so the same garbage leads
    // to a restore and not to a fresh start.
    std::ofstream(DbPath(), std::ios::binary | std::ios::trunc) << garbage;
    EXPECT_TRUE(Profile::Open().ok);
    EXPECT_EQ(FilesStartingWith(m_dir, "profile.db.corrupt-").size(), 2u);
    EXPECT_TRUE(SecureStore::VerifyInt("money"));
}

TEST_F(StoreRecovery, UnusableDirectoryFallsBackToMemory) {
    // A regular file stands where a parent directory is needed. That fails for the superuser too,
    // which missing permissions would not.
    const std::string blocker = m_dir + "/file";
    std::ofstream(blocker) << "x";
    Profile::SetDirectory(blocker + "/profile");
    const StoreStatus status = Profile::Open();
    EXPECT_FALSE(status.ok);
    EXPECT_NE(status.message.find(blocker), std::string::npos) << status.message;
    EXPECT_TRUE(SecureStore::SetInt("money", 5));
    EXPECT_TRUE(SecureStore::VerifyInt("money"));
    Profile::Close();
    // The call opens another session, again in memory, and it begins empty.
    EXPECT_FALSE(SecureStore::HasKey("money")) << "nothing outlives the session in memory";
}

TEST_F(StoreRecovery, DirectoryComesFromCallThenEnvironmentThenXdg) {
    // Puts a variable back when the test ends, even after a failed check. No value means the
    // variable was unset, which differs from set but empty.
    struct SavedVariable {
        const char* name;
        std::optional<std::string> value;
        ~SavedVariable() { value ? setenv(name, value->c_str(), 1) : unsetenv(name); }
    };
    // The object is built directly in the array below and never copied, so its destructor, which
    // changes the environment, runs once, at the end of the test.
    auto save = [](const char* name) {
        const char* v = std::getenv(name);
        return SavedVariable{name, v ? std::optional<std::string>(v) : std::nullopt};
    };
    const SavedVariable saved[] = {save("ARENA_PROFILE_DIR"), save("XDG_DATA_HOME"), save("HOME")};
    // Clears the directory the fixture set by call, which would otherwise win over each variable
    // tried here.
    Profile::SetDirectory("");
    setenv("ARENA_PROFILE_DIR", "/tmp/from-env", 1);
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(Profile::Directory(), "/tmp/from-env");
    unsetenv("ARENA_PROFILE_DIR");
    // The first variable is taken as it stands, while the XDG one is a shared base and gets
    // "/arena" added.
    EXPECT_EQ(Profile::Directory(), "/tmp/xdg/arena");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/tmp/home", 1);
    EXPECT_EQ(Profile::Directory(), "/tmp/home/.local/share/arena");
    Profile::SetDirectory("/tmp/from-flag");
    EXPECT_EQ(Profile::Directory(), "/tmp/from-flag");
}

// A child writes generation after generation over every key, in key order, and is killed without warning.
// Each value must then be exactly one whole generation: verifying, arrays uniform, and the keys in order
// differing by at most one generation.
TEST_F(StoreRecovery, KilledWriterLeavesEveryValueOldOrNew) {
    constexpr int kKeys = 12;
    constexpr int kArrayLength = 256;
    auto intKey = [](int i) { return "int" + std::to_string(i); };
    auto arrayKey = [](int i) { return "array" + std::to_string(i); };
    for (int i = 0; i < kKeys; ++i) {
        SecureStore::SetInt(intKey(i), 0);
        SecureStore::SetIntArray(arrayKey(i), std::vector<int32_t>(kArrayLength, 0));
    }
    Profile::Close(); // the child must not share a connection with its parent

    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            // The child opens the profile anew and goes on from the generation the previous round
            // reached, so generations only rise.
            const int32_t start = SecureStore::GetInt(intKey(0), 0);
            for (int32_t gen = start + 1;; ++gen) {
                for (int i = 0; i < kKeys; ++i) {
                    // The int is written before the array of the same index. A kill between the
                    // two leaves the array one generation behind its int, never ahead.
                    SecureStore::SetInt(intKey(i), gen);
                    SecureStore::SetIntArray(arrayKey(i), std::vector<int32_t>(kArrayLength, gen));
                }
                // Reports once two whole generations are written. From a start of 0 that is
                // generation 2, the lower bound checked after the kill.
                if (gen == start + 2) {
                    const char c = 1;
                    [[maybe_unused]] ssize_t n = write(ready[1], &c, 1);
                }
            }
        }
        // The parent gives up its write end, so if the child dies early the read returns 0 and
        // fails the test instead of waiting forever.
        close(ready[1]);
        char c = 0;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        // Waits 3, 10, 17 and 24 ms over the four rounds, so the kill lands at different points of
        // the writing.
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + 7 * round));
        kill(child, SIGKILL);
        int wstatus = 0;
        waitpid(child, &wstatus, 0);
        // The child loops without end, so a normal exit would mean that it failed on its own.
        ASSERT_TRUE(WIFSIGNALED(wstatus));

        std::vector<int32_t> ints;
        for (int i = 0; i < kKeys; ++i) {
            ASSERT_TRUE(SecureStore::VerifyInt(intKey(i))) << intKey(i);
            ASSERT_TRUE(SecureStore::VerifyIntArray(arrayKey(i))) << arrayKey(i);
            const std::vector<int32_t> array = SecureStore::GetIntArray(arrayKey(i), {});
            ASSERT_EQ(array.size(), size_t(kArrayLength));
            EXPECT_TRUE(std::all_of(array.begin(), array.end(), [&](int32_t v) { return v == array[0]; }));
            ints.push_back(SecureStore::GetInt(intKey(i), -1));
            EXPECT_TRUE(array[0] == ints.back() || array[0] == ints.back() - 1) << arrayKey(i);
        }
        EXPECT_GE(ints.front(), 2);
        // Killed after int5 of generation 8, the ints read 8 up to int5 and 7 from int6 on, so
        // first and last differ by 1. A larger gap would mean a lost write.
        EXPECT_LE(ints.front() - ints.back(), 1);
        // Ascending when read backwards means that no later key is ahead of an earlier one.
        EXPECT_TRUE(std::is_sorted(ints.rbegin(), ints.rend()));
        // The next round forks again, and an open SQLite connection must not be carried into a
        // child.
        Profile::Close();
    }
}

} // namespace
} // namespace engine
