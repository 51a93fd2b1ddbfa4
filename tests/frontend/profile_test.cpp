/*
 * Checks the rules of the stored profile: defaults on a first run, stored values kept, changed
 * entries repaired, records that only improve, and fallbacks for settings and names. Each
 * ProfileTest begins with every listed key removed, and several then call WriteDefaults, the step
 * the menu start runs. The tampering tests depend on order: write values, close the store so that
 * its copy is made, edit the database file by SQL, then call WriteDefaults again to repair it.
 * Unqualified Profile is the frontend's key-level interface, while engine::Profile manages the
 * database files underneath.
 */
#include "frontend/profile.h"
#include "platform/store/preferences.h"
#include "platform/store/profile.h"
#include "platform/store/secure_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <set>

namespace frontend {
namespace {

using engine::SecureStore;

// Edits the profile file behind the store's back, as a player with a database editor would.
void Tamper(const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT in a helper leaves only the helper: the calling test is marked failed but
    // runs on with the file unedited.
    ASSERT_EQ(sqlite3_open((engine::Profile::Directory() + "/profile.db").c_str(), &db), SQLITE_OK);
    // Waits up to two seconds for a lock held by another connection instead of failing at once.
    sqlite3_busy_timeout(db, 2000);
    // sqlite3_exec runs every statement in the string, which lets one call carry two updates
    // separated by a semicolon.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const ProfileKey& k : Profile::Keys()) {
            // Keys are split between two stores, so each has to be deleted from the one its entry
            // names.
            if (k.store == ProfileStore::Secure) {
                SecureStore::DeleteKey(std::string(k.key));
            } else {
                engine::Preferences::DeleteKey(std::string(k.key));
            }
        }
    }
};

TEST_F(ProfileTest, FirstRunWritesEveryDefault) {
    const std::vector<int32_t> roster{1, 0, 0, 1};
    ProfileDefaults d = Profile::WriteDefaults(roster);
    // The returned list and the stored one are checked separately, since the caller works with the
    // first and later reads with the second.
    EXPECT_EQ(d.list, roster);
    EXPECT_EQ(d.message, 0);
    EXPECT_EQ(Profile::GetList(), roster);
    EXPECT_TRUE(SecureStore::VerifyIntArray("list"));
    struct Expected {
        const char* key;
        int32_t value;
    };
    const Expected defaults[] = {{"money", 1000},
                                 {"best_survival", 50},
                                 {"best_pvp_rank", 8},
                                 {"selected", 0},
                                 {"message", 0},
                                 {"play", 0},
                                 {"highscore", 0},
                                 {"kills", 0},
                                 {"best_kills", 0},
                                 {"best_time", 0},
                                 {"survival_time", 0},
                                 {"highscore_survival", 0},
                                 {"best_kills_survival", 0},
                                 {"best_time_survival", 0},
                                 {"skill1", 0},
                                 {"skill5", 0}};
    for (const Expected& e : defaults) {
        SCOPED_TRACE(e.key);
        EXPECT_TRUE(Profile::VerifyInt(e.key));
        EXPECT_EQ(Profile::GetInt(e.key), e.value);
    }
    // HasKey tells an absent key from a stored 0, which comparing values could not.
    EXPECT_FALSE(SecureStore::HasKey("ads")) << "written where it is used";
    EXPECT_FALSE(SecureStore::HasKey("nickname"));
}

TEST_F(ProfileTest, StoredValuesSurviveAndGrowWithTheRoster) {
    // Shorter than the roster below, as after an update that adds heroes, and with a 5 where a
    // flag belongs.
    SecureStore::SetIntArray("list", {1, 5, 0});
    Profile::SetInt("money", 42);
    Profile::SetInt("selected", 1);
    Profile::SetInt("message", 2);
    ProfileDefaults d = Profile::WriteDefaults(std::vector<int32_t>{1, 0, 1, 1, 0});
    // Entry by entry: 1 stays, 5 becomes 1, the stored 0 wins over the roster's 1, and the last
    // two, which were not stored, take the roster's 1 and 0.
    EXPECT_EQ(d.list, (std::vector<int32_t>{1, 1, 0, 1, 0})) << "stored entries stay, new heroes take their flag";
    EXPECT_EQ(Profile::GetList(), d.list);
    EXPECT_EQ(d.message, 2);
    EXPECT_EQ(Profile::GetInt("money"), 42);
    EXPECT_EQ(Profile::GetInt("selected"), 1);
}

TEST_F(ProfileTest, SelectionOfALockedOrMissingHeroGoesBackToTheFirst) {
    // 2 is in the list but locked, 9 lies past its end and -1 before its start. Hero 1 is unlocked
    // too, yet the fallback is hero 0.
    for (int32_t selected : {2, 9, -1}) {
        SCOPED_TRACE(selected);
        SecureStore::SetIntArray("list", {1, 1, 0});
        Profile::SetInt("selected", selected);
        Profile::WriteDefaults(std::vector<int32_t>{1, 0, 0});
        EXPECT_EQ(Profile::GetInt("selected"), 0);
    }
}

// The menu start checks the profile first: a changed or deleted value comes back from the verified copy.
TEST_F(ProfileTest, TamperedValuesComeBackFromTheVerifiedCopyAtMenuStart) {
    const std::vector<int32_t> roster{1, 0, 1};
    // The first edit gives money a value taken from another key and blanks the list's mac; the
    // second removes the money row entirely.
    for (const char* tamper : {"UPDATE secure SET value = (SELECT value FROM secure WHERE key = 'best_pvp_rank') "
                               "WHERE key = 'money'; UPDATE secure SET mac = zeroblob(32) WHERE key = 'list'",
                               "DELETE FROM secure WHERE key = 'money'"}) {
        SCOPED_TRACE(tamper);
        // SetUp does not run between passes, so the second starts from the profile the first
        // repaired and writes its values again.
        Profile::WriteDefaults(roster);
        Profile::SetInt("money", 50);
        SecureStore::SetIntArray("list", {1, 1, 1});
        Profile::SetInt("selected", 1);
        engine::Profile::Close(); // the copy now holds them
        // Written after the copy was made, so the sources can be told apart: 50 can only come from
        // the copy, 70 is the live value, 8 the swapped-in one and 1000 the default.
        Profile::SetInt("money", 70);
        Tamper(tamper);

        ProfileDefaults d = Profile::WriteDefaults(roster);
        EXPECT_EQ(Profile::GetInt("money"), 50) << "a damaged profile never pays";
        EXPECT_TRUE(Profile::VerifyInt("money"));
        EXPECT_EQ(d.list, (std::vector<int32_t>{1, 1, 1})) << "the bought hero stays bought";
        EXPECT_EQ(Profile::GetInt("selected"), 1);
    }
}

TEST_F(ProfileTest, WithoutACopyTamperedValuesGetTheirDefaultsAtMenuStart) {
    const std::vector<int32_t> roster{1, 0, 1};
    Profile::WriteDefaults(roster);
    Profile::SetInt("money", 5000);
    Profile::SetInt("highscore", 77);
    SecureStore::SetIntArray("list", {1, 1, 1});
    Profile::SetInt("selected", 1);
    // Closed first, so that the copy is written before it is removed and no later close precedes
    // the repair.
    engine::Profile::Close();
    std::filesystem::remove(engine::Profile::Directory() + "/profile.db.verified");
    Tamper("UPDATE secure SET value = (SELECT value FROM secure WHERE key = 'best_survival') WHERE key = 'money'");
    Tamper("UPDATE secure SET mac = zeroblob(32) WHERE key = 'list'");
    // GetInt does not verify: it returns the swapped-in 50, the default of best_survival. Only
    // WriteDefaults puts it right.
    EXPECT_EQ(Profile::GetInt("money"), 50) << "between menu starts a changed value is used as it is";

    ProfileDefaults d = Profile::WriteDefaults(roster);
    // With no copy to go back to, money gets neither the 5000 it held nor the 50 put in its place,
    // but its default.
    EXPECT_EQ(Profile::GetInt("money"), 1000);
    EXPECT_TRUE(Profile::VerifyInt("money"));
    EXPECT_EQ(Profile::GetInt("highscore"), 77) << "values that verify are kept";
    EXPECT_EQ(d.list, roster) << "rebuilt from the roster: the bought hero is locked again";
    EXPECT_TRUE(SecureStore::VerifyIntArray("list"));
    EXPECT_EQ(Profile::GetInt("selected"), 0) << "the chosen hero is locked now";
}

TEST_F(ProfileTest, RecordsOnlyImprove) {
    Profile::WriteDefaults(std::vector<int32_t>{1});
    // Places improve downward and scores upward, and an equal value is no improvement. The
    // defaults of 50 and 8 are therefore the first marks to beat.
    EXPECT_FALSE(Profile::ImproveRecord("best_survival", 50)) << "a first finish in place 50 is no best";
    EXPECT_TRUE(Profile::ImproveRecord("best_survival", 49));
    EXPECT_FALSE(Profile::ImproveRecord("best_pvp_rank", 8));
    EXPECT_TRUE(Profile::ImproveRecord("highscore", 1));
    EXPECT_FALSE(Profile::ImproveRecord("highscore", 1));
    EXPECT_EQ(Profile::GetInt("highscore"), 1);
    // AddInt returns the new total: the default 1000 less 300.
    EXPECT_EQ(Profile::AddInt("money", -300), 700);
}

TEST_F(ProfileTest, LocalRecordsShowTheBestTimeAsTheMatchClock) {
    Profile::SetInt("best_time", 65);
    // Row 2 holds the best time. 65 seconds is 1 minute 5; 3725 is 1 hour, 2 minutes and 5
    // seconds, of which only 02:05 is shown.
    EXPECT_EQ(Profile::LocalRecords().at(2).value, "01:05");
    Profile::SetInt("best_time", 3725);
    EXPECT_EQ(Profile::LocalRecords().at(2).value, "02:05") << "whole hours drop out, as on the clock";
}

TEST_F(ProfileTest, SettingsAreSwitchedOnOnlyAtFirstStart) {
    Profile::WriteSettingsDefaults();
    EXPECT_EQ(Profile::GetSetting("music_on"), 1);
    EXPECT_EQ(Profile::GetSetting("sound_on"), 1);
    Profile::SetSetting("music_on", 0);
    // The second call must leave the stored 0 alone: a default is written only where the key is
    // missing, or each start would turn the music back on.
    Profile::WriteSettingsDefaults();
    EXPECT_EQ(Profile::GetSetting("music_on"), 0);
    // A setting that was never stored reads as 0, and reading it does not create the key.
    EXPECT_EQ(Profile::GetSetting("camera"), 0);
    EXPECT_FALSE(engine::Preferences::HasKey("camera"));
}

TEST_F(ProfileTest, NamesFallBackInOrder) {
    EXPECT_EQ(Profile::OfflineName("You"), "You");
    EXPECT_EQ(Profile::OnlineName("account", "device"), "account");
    // An empty account name counts as missing, so the device name is next.
    EXPECT_EQ(Profile::OnlineName("", "device"), "device");
    SecureStore::SetString("name", "Ann");
    SecureStore::SetString("nickname", "Nick Name");
    // Offline play uses the stored name even though a nickname exists; online play puts the
    // nickname before the account name.
    EXPECT_EQ(Profile::OfflineName("You"), "Ann");
    EXPECT_EQ(Profile::OnlineName("account", "device"), "Nick Name");
}

TEST(ProfileKeysTest, EveryKeyOnceWithItsStore) {
    std::set<std::string_view> seen;
    for (const ProfileKey& k : Profile::Keys()) {
        // insert reports false in second when the key was already in the set, so a duplicate fails
        // under its own name.
        EXPECT_TRUE(seen.insert(k.key).second) << k.key;
    }
    EXPECT_EQ(Profile::Find("music_on")->store, ProfileStore::Preferences);
    EXPECT_EQ(Profile::Find("list")->type, ProfileType::IntArray);
    // An unknown key gives null, so a caller with an unchecked key must test the result before
    // using it.
    EXPECT_EQ(Profile::Find("nosuchkey"), nullptr);
}

} // namespace
} // namespace frontend
