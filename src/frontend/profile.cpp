/*
 * Reads and writes the game's stored values by way of one constant key table, which gives each key
 * its store, type, default and record direction. The accessors pass their key through a shared
 * check before they touch the secure store or the preferences, so a wrong key, store or type stops
 * at an assertion. The menu start settles the hero list first, because the selection is then
 * tested against it, and fills in the remaining defaults last. No value is cached here: each read
 * goes back to its store.
 */
#include "frontend/profile.h"

#include "match/tool_kit.h"
#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/store/preferences.h"
#include "platform/store/profile.h"
#include "platform/store/secure_store.h"
#include "platform/text/localization.h"

#include <array>

namespace frontend {
namespace {

using enum ProfileStore;
using enum ProfileType;
using enum ProfileRecord;

// Keys written at menu start appear in the order their defaults are written.
constexpr std::array kKeys{
    ProfileKey{"list", Secure, IntArray},
    ProfileKey{"message", Secure, Int, 0},
    ProfileKey{"selected", Secure, Int, 0},
    ProfileKey{"skill1", Secure, Int, 0, true},
    ProfileKey{"skill2", Secure, Int, 0, true},
    ProfileKey{"skill3", Secure, Int, 0, true},
    ProfileKey{"skill4", Secure, Int, 0, true},
    ProfileKey{"skill5", Secure, Int, 0, true},
    ProfileKey{"money", Secure, Int, 1000, true},
    ProfileKey{"highscore", Secure, Int, 0, true, Higher},
    ProfileKey{"kills", Secure, Int, 0, true},
    ProfileKey{"best_kills", Secure, Int, 0, true, Higher},
    ProfileKey{"best_time", Secure, Int, 0, true, Higher},
    ProfileKey{"play", Secure, Int, 0, true},
    ProfileKey{"best_survival", Secure, Int, 50, true, Lower},
    ProfileKey{"highscore_survival", Secure, Int, 0, true, Higher},
    ProfileKey{"best_kills_survival", Secure, Int, 0, true, Higher},
    ProfileKey{"best_time_survival", Secure, Int, 0, true, Higher},
    ProfileKey{"survival_time", Secure, Int, 0, true},
    ProfileKey{"best_pvp_rank", Secure, Int, 8, true, Lower},
    // Written where it is used, by the Arena match end.
    ProfileKey{"ads", Secure, Int, 0},
    // Absent until chosen or signed in.
    ProfileKey{"nickname", Secure, String},
    ProfileKey{"name", Secure, String},
    ProfileKey{"music_on", Preferences, Int, 1},
    ProfileKey{"sound_on", Preferences, Int, 1},
    ProfileKey{"camera", Preferences, Int, 0},
    ProfileKey{"camera_button", Preferences, Int, 0},
    // Desktop settings, absent until chosen: the quality level picked in the settings (else the device's),
    // and the window as it was last left (else the built-in size, windowed).
    ProfileKey{"quality", Preferences, Int, 0},
    ProfileKey{"window_width", Preferences, Int, 0},
    ProfileKey{"window_height", Preferences, Int, 0},
    ProfileKey{"fullscreen", Preferences, Int, 0},
};

// The caller states the store and type it is about to use and the table must agree:
// GetInt("music_on") asserts, because that key belongs to the preferences. The reference points
// into the static table, so it stays valid after the call.
const ProfileKey& Expect(std::string_view key, ProfileStore store, ProfileType type) {
    const ProfileKey* k = Profile::Find(key);
    ENGINE_ASSERT(k != nullptr, "not a stored key");
    ENGINE_ASSERT(k->store == store && k->type == type, "stored key used with the wrong store or type");
    return *k;
}

} // namespace

std::span<const ProfileKey> Profile::Keys() {
    return kKeys;
}

// A linear scan for an exact, case-sensitive match. The pointer leads into the static table, so
// callers may keep it and must not free it.
const ProfileKey* Profile::Find(std::string_view key) {
    for (const ProfileKey& k : kKeys) {
        if (k.key == key) {
            return &k;
        }
    }
    return nullptr;
}

ProfileDefaults Profile::WriteDefaults(std::span<const int32_t> roster) {
    ProfileDefaults out;
    // Values are trusted again from here on, so the profile's checks run first: a damaged file comes back
    // from its verified copy instead of paying out the defaults.
    engine::Profile::Recheck();

    // Hero list: stored entries win; heroes the stored list does not know yet take their own flag. A list
    // that fails its check is rebuilt from the roster.
    std::vector<int32_t> list;
    // An absent list and a damaged one both leave `list` empty, and the loop below then fills it
    // wholly from the roster. HasKey tells the two apart so that only the damaged one is logged.
    if (engine::SecureStore::VerifyIntArray("list")) {
        list = engine::SecureStore::GetIntArray("list");
    } else if (engine::SecureStore::HasKey("list")) {
        engine::Log::Line("Profile: stored \"list\" fails its check; rebuilt from the roster");
    }
    // Stored {1, 0} with roster {0, 1, 1} gives {1, 0, 1}: the first two heroes keep their stored
    // state and the third takes its own flag. Any non-zero value becomes 1, the value the skill
    // count compares with. Stored entries past the end of the roster are kept unchanged.
    for (size_t i = 0; i < roster.size(); ++i) {
        if (i < list.size()) {
            list[i] = list[i] != 0 ? 1 : 0;
        } else {
            list.push_back(roster[i] != 0 ? 1 : 0);
        }
    }
    SetList(list);
    out.list = list;

    out.message = EnsureInt("message", 0);

    // A selection that fails its check, points at a locked hero or lies outside the roster goes back to hero 0.
    int32_t selected = GetInt("selected");
    // The order matters: the sign is tested before the cast to size_t and the range before the
    // index, so a bad number never reaches `list`. The merged list is used, so a hero added by
    // this roster can already count as unlocked.
    bool usable = VerifyInt("selected") && selected >= 0 && size_t(selected) < list.size() && list[size_t(selected)];
    if (!usable) {
        SetInt("selected", 0);
    }

    // "list", "message" and "selected" lack the flag because they were settled above. Other
    // unflagged keys, such as "ads" and "nickname", are left as they are, so an absent one stays
    // absent.
    for (const ProfileKey& k : kKeys) {
        if (k.defaultAtMenuStart) {
            EnsureInt(k.key, k.defaultValue);
        }
    }
    return out;
}

void Profile::WriteSettingsDefaults() {
    // The test is for presence, not value, so a stored 0 (switched off) survives later starts.
    for (std::string_view key : {"music_on", "sound_on"}) {
        const ProfileKey& k = Expect(key, Preferences, Int);
        if (!engine::Preferences::HasKey(std::string(k.key))) {
            engine::Preferences::SetInt(std::string(k.key), k.defaultValue);
        }
    }
}

// The fallback is 0, not the table's default: until WriteDefaults has run, an absent
// "best_survival" reads as 0 and not 50.
int32_t Profile::GetInt(std::string_view key) {
    Expect(key, Secure, Int);
    return engine::SecureStore::GetInt(std::string(key), 0);
}

void Profile::SetInt(std::string_view key, int32_t value) {
    Expect(key, Secure, Int);
    engine::SecureStore::SetInt(std::string(key), value);
}

bool Profile::VerifyInt(std::string_view key) {
    Expect(key, Secure, Int);
    return engine::SecureStore::VerifyInt(std::string(key));
}

// A value that verifies is returned untouched, whatever `value` is. An absent key is filled
// silently, while one that is present but fails its check is logged before it is replaced. The
// default comes from the caller; the table is not consulted for it here.
int32_t Profile::EnsureInt(std::string_view key, int32_t value) {
    if (VerifyInt(key)) {
        return GetInt(key);
    }
    if (engine::SecureStore::HasKey(std::string(key))) {
        engine::Log::Line("Profile: stored \"" + std::string(key) + "\" fails its check; reset to " +
                          std::to_string(value));
    }
    SetInt(key, value);
    return value;
}

// A negative delta takes away: 1000 with -300 stores and returns 700. An absent key counts as 0.
int32_t Profile::AddInt(std::string_view key, int32_t delta) {
    int32_t value = GetInt(key) + delta;
    SetInt(key, value);
    return value;
}

// The comparison is strict, so equalling a record stores nothing and returns false. With
// "best_pvp_rank" at its default of 8, a 3 is stored and returns true; a second 3 returns false. A
// Lower key needs its default written first, since no positive value beats the 0 read for an
// absent key.
bool Profile::ImproveRecord(std::string_view key, int32_t value) {
    const ProfileKey& k = Expect(key, Secure, Int);
    ENGINE_ASSERT(k.record != None, "not a record key");
    int32_t stored = GetInt(key);
    bool better = k.record == Higher ? value > stored : value < stored;
    if (better) {
        SetInt(key, value);
    }
    return better;
}

std::vector<int32_t> Profile::GetList() {
    Expect("list", Secure, IntArray);
    return engine::SecureStore::GetIntArray("list");
}

void Profile::SetList(const std::vector<int32_t>& list) {
    Expect("list", Secure, IntArray);
    engine::SecureStore::SetIntArray("list", list);
}

// An absent setting and a stored 0 look the same here; callers that must tell them apart ask
// HasSetting, as the quality start does.
int32_t Profile::GetSetting(std::string_view key) {
    Expect(key, Preferences, Int);
    return engine::Preferences::GetInt(std::string(key), 0);
}

bool Profile::HasSetting(std::string_view key) {
    Expect(key, Preferences, Int);
    return engine::Preferences::HasKey(std::string(key));
}

void Profile::SetSetting(std::string_view key, int32_t value) {
    Expect(key, Preferences, Int);
    engine::Preferences::SetInt(std::string(key), value);
}

// Titles and values are fetched anew on each call, so the rows follow the current language and the
// latest records.
std::vector<engine::LeaderboardEntry> Profile::LocalRecords() {
    return {
        {engine::Localization::Get("Records_Highscore"), std::to_string(GetInt("highscore"))},
        {engine::Localization::Get("Records_BestKills"), std::to_string(GetInt("best_kills"))},
        {engine::Localization::Get("Records_BestTime"), match::ToolKit::GetTime(GetInt("best_time"))},
        {engine::Localization::Get("Records_BestSurvival"), std::to_string(GetInt("best_survival"))},
        {engine::Localization::Get("Records_BestPvpRank"), std::to_string(GetInt("best_pvp_rank"))},
    };
}

std::string Profile::OfflineName(std::string_view fallback) {
    Expect("name", Secure, String);
    if (engine::SecureStore::VerifyString("name")) {
        return engine::SecureStore::GetString("name");
    }
    return std::string(fallback);
}

// A verified nickname wins even when an account name is given. Without one, an empty account name
// and the device name "Tablet" give "Tablet".
std::string Profile::OnlineName(std::string_view accountName, std::string_view deviceName) {
    Expect("nickname", Secure, String);
    if (engine::SecureStore::VerifyString("nickname")) {
        return engine::SecureStore::GetString("nickname");
    }
    return std::string(accountName.empty() ? deviceName : accountName);
}

} // namespace frontend
