// The shop played with the keyboard alone through `arena --headless --script`, on a fresh profile.

#include "app/sim_run.h"
#include "platform/store/profile.h"
#include "platform/store/secure_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(ShopKeys, RightDownReturnBuysTheNextHeroThenEscapeGoesBack) {
    const fs::path profile = fs::temp_directory_path() / ("shop_keys_" + std::to_string(::getpid()));
    fs::remove_all(profile);
    const apptest::SimRun run =
        apptest::RunCommand("env -u ARENA_LOG_FILE SDL_AUDIODRIVER=dummy " + std::string(ARENA_BINARY) + " --profile " +
                            profile.string() + " --headless --script " + ARENA_SHOP_KEYS_SCRIPT);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const std::string before = engine::Profile::Directory();
    engine::Profile::Close();
    engine::Profile::SetDirectory(profile.string());
    using engine::SecureStore;
    // The start's 1000 coins buy the Scout (500), which chooses him; one Right stepped one hero only.
    EXPECT_EQ(SecureStore::GetInt("money"), 500);
    EXPECT_EQ(SecureStore::GetInt("selected"), 1);
    const std::vector<int32_t> list = SecureStore::GetIntArray("list");
    ASSERT_GT(list.size(), 2u);
    EXPECT_EQ(list[1], 1) << "the Scout is owned";
    EXPECT_EQ(list[2], 0) << "nothing else was bought";
    engine::Profile::Close();
    engine::Profile::SetDirectory(before);
    fs::remove_all(profile);
}

} // namespace
