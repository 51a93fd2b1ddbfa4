/*
 * Checks what the store promises for single values: they come back unchanged after a reopen, a
 * wrong type or absent key gives the default, and a change made outside the store is caught by the
 * Verify calls. Reads and checks are separate, so a Get returns what is stored and only Verify
 * judges it. Close ends a session and the next call opens the profile again, which is how the
 * tests prove that a value reached the disk. Secure values, preferences and analytics events share
 * the file but not their keys.
 */
#include "store_fixture.h"

#include "platform/store/analytics_log.h"
#include "platform/store/preferences.h"
#include "platform/store/secure_store.h"

#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <sys/stat.h>

namespace engine {
namespace {

using StoreRoundTrip = StoreTest;

TEST_F(StoreRoundTrip, EveryTypeSurvivesReopenAndVerifies) {
    const std::vector<int32_t> list = {1, 0, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    ASSERT_TRUE(SecureStore::SetInt("money", -1234567));
    static constexpr char kNickname[] = "玩家 one\0two"; // an embedded NUL must survive too
    // The length is given because a string built from the pointer alone would stop at the embedded
    // NUL and lose "two". Subtracting 1 drops only the closing terminator.
    const std::string nickname(kNickname, sizeof kNickname - 1);
    ASSERT_TRUE(SecureStore::SetString("nickname", nickname));
    ASSERT_TRUE(SecureStore::SetString("empty", ""));
    ASSERT_TRUE(SecureStore::SetIntArray("list", list));
    ASSERT_TRUE(SecureStore::SetIntArray("none", {}));
    ASSERT_TRUE(Preferences::SetInt("camera", 7));
    Profile::Close();

    EXPECT_EQ(SecureStore::GetInt("money", 0), -1234567);
    EXPECT_EQ(SecureStore::GetString("nickname", "x"), nickname);
    // The default "x" tells a stored empty string from an absent one, as {5} does for the empty
    // array below.
    EXPECT_EQ(SecureStore::GetString("empty", "x"), "");
    EXPECT_EQ(SecureStore::GetIntArray("list", {}), list);
    EXPECT_EQ(SecureStore::GetIntArray("none", {5}), std::vector<int32_t>{});
    EXPECT_EQ(Preferences::GetInt("camera"), 7);
    EXPECT_TRUE(SecureStore::VerifyInt("money"));
    EXPECT_TRUE(SecureStore::VerifyString("nickname"));
    EXPECT_TRUE(SecureStore::VerifyString("empty"));
    EXPECT_TRUE(SecureStore::VerifyIntArray("list"));
    EXPECT_TRUE(SecureStore::VerifyIntArray("none"));
}

TEST_F(StoreRoundTrip, AbsentKeysAndOtherTypesGiveDefaultsAndDoNotVerify) {
    SecureStore::SetString("name", "Ann");
    // The key exists but holds a string, so an int read gives the default and does not convert.
    EXPECT_EQ(SecureStore::GetInt("name", 1000), 1000);
    EXPECT_EQ(SecureStore::GetIntArray("name", {3}), std::vector<int32_t>{3});
    EXPECT_FALSE(SecureStore::VerifyInt("name"));
    EXPECT_FALSE(SecureStore::VerifyIntArray("name"));
    // HasKey looks at the key alone, whatever type its value has.
    EXPECT_TRUE(SecureStore::HasKey("name"));

    EXPECT_EQ(SecureStore::GetInt("money", 1000), 1000);
    EXPECT_EQ(SecureStore::GetString("nickname", "def"), "def");
    EXPECT_FALSE(SecureStore::VerifyInt("money"));
    EXPECT_FALSE(SecureStore::HasKey("money"));
    EXPECT_EQ(Preferences::GetInt("music_on"), 0);
    EXPECT_EQ(Preferences::GetInt("music_on", 1), 1);
    EXPECT_FALSE(Preferences::HasKey("music_on"));
}

TEST_F(StoreRoundTrip, OverwriteAndDelete) {
    SecureStore::SetInt("k", 1);
    SecureStore::SetIntArray("k", {4, 5});
    // A key holds one value: the array has replaced the int, so checking it as an int fails
    // although the array verifies.
    EXPECT_FALSE(SecureStore::VerifyInt("k"));
    EXPECT_TRUE(SecureStore::VerifyIntArray("k"));
    EXPECT_TRUE(SecureStore::DeleteKey("k"));
    EXPECT_FALSE(SecureStore::HasKey("k"));
    EXPECT_TRUE(SecureStore::DeleteKey("k")) << "deleting an absent key is not a failure";

    Preferences::SetInt("sound_on", 1);
    Preferences::SetInt("sound_on", 0);
    EXPECT_TRUE(Preferences::HasKey("sound_on"));
    // The default of 1 would show if the stored 0 were taken for an absent value.
    EXPECT_EQ(Preferences::GetInt("sound_on", 1), 0);
    EXPECT_TRUE(Preferences::DeleteKey("sound_on"));
    EXPECT_FALSE(Preferences::HasKey("sound_on"));
    // The two stores keep separate key spaces.
    Preferences::SetInt("money", 5);
    EXPECT_FALSE(SecureStore::HasKey("money"));
}

// Edits a value behind the store's back while it is open, the way a player with a database editor would.
TEST_F(StoreRoundTrip, AValueChangedBehindTheStoreFailsVerification) {
    SecureStore::SetString("name", "tamper-me-please");
    SecureStore::SetInt("money", 1000);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &other), SQLITE_OK);
    // The store still has the file open, so the edit waits up to two seconds for a lock instead of
    // failing at once.
    sqlite3_busy_timeout(other, 2000);
    // Changes one letter and keeps the length. The cast keeps the value a blob, so neither size
    // nor type gives the edit away, only the check does.
    EXPECT_EQ(sqlite3_exec(other, "UPDATE secure SET value = CAST('Tamper-me-please' AS BLOB) WHERE key = 'name'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);

    EXPECT_EQ(SecureStore::GetString("name", ""), "Tamper-me-please") << "reads do not check";
    EXPECT_FALSE(SecureStore::VerifyString("name"));
    EXPECT_TRUE(SecureStore::VerifyInt("money")) << "untouched values still verify";
}

TEST_F(StoreRoundTrip, ValuesWrittenUnderAnotherSecretAreLeftOnDisk) {
    setenv(kStoreKeyVariable, "00112233445566778899aabbccddeeff", 1);
    SecureStore::SetInt("money", 99);
    Profile::Close();
    // A key file here would mean that the store made a secret it did not use.
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/store.key")) << "the environment's secret needs no file";

    // Only the last two digits change case, so both spellings stand for the same bytes and the
    // stored value must verify.
    setenv(kStoreKeyVariable, "00112233445566778899aabbccddeeFF", 1);
    EXPECT_TRUE(SecureStore::VerifyInt("money")) << "hex is case-insensitive";
    Profile::Close();

    // Another secret: the session plays in memory and the stored coins wait for the right one.
    setenv(kStoreKeyVariable, "a passphrase, not hex", 1);
    // Fails because the memory session starts without the key, not because the value on disk was
    // judged bad.
    EXPECT_FALSE(SecureStore::VerifyInt("money"));
    EXPECT_NE(Profile::KeyProblem().find(kStoreKeyVariable), std::string::npos) << Profile::KeyProblem();
    // Goes to memory only. The final read must give 99, so this write may not reach the file.
    SecureStore::SetInt("money", 1000);
    Profile::Close();
    setenv(kStoreKeyVariable, "00112233445566778899aabbccddeeff", 1);
    EXPECT_TRUE(SecureStore::VerifyInt("money"));
    EXPECT_EQ(SecureStore::GetInt("money", 0), 99);
    EXPECT_TRUE(Profile::KeyProblem().empty());
}

TEST_F(StoreRoundTrip, KeyFileIsOwnerOnlyAndKeptAcrossRuns) {
    SecureStore::SetInt("money", 1);
    Profile::Close();
    struct stat st {};
    ASSERT_EQ(stat((m_dir + "/store.key").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, off_t(kStoreKeyBytes));
    EXPECT_TRUE(SecureStore::VerifyInt("money")) << "the second run reads the same key";
}

TEST_F(StoreRoundTrip, AnalyticsEventsShareTheProfileFile) {
    ASSERT_TRUE(AnalyticsLog::Append("level_start", {{"level", "Arena"}}));
    ASSERT_TRUE(AnalyticsLog::Append("coins", {{"amount", 50}}));
    Profile::Close();
    // Asks for ten and gets the two there are, the older first.
    const std::vector<AnalyticsEvent> events = AnalyticsLog::Recent(10);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "level_start");
    EXPECT_EQ(events[0].fields["level"], "Arena");
    EXPECT_EQ(events[1].fields["amount"], 50);
    // A time left at 0, or counted from the start of the process, would stay far below this bound.
    EXPECT_GT(events[1].time, 1.6e9);
    // With a limit of one the newest event is kept, so the limit cuts from the old end.
    EXPECT_EQ(AnalyticsLog::Recent(1).at(0).name, "coins");
}

} // namespace
} // namespace engine
