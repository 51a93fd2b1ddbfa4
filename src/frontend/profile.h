#pragma once

#include "platform/services/leaderboard_service.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

/// Which store keeps a key.
enum class ProfileStore { Secure, Preferences };
enum class ProfileType { Int, String, IntArray };
/// Which way a record key improves; every other key is plain data.
enum class ProfileRecord { None, Higher, Lower };

/// One stored key: where it lives, its type and its default.
struct ProfileKey {
    std::string_view key;
    ProfileStore store;
    ProfileType type;
    int32_t defaultValue = 0; ///< ints only
    /// The default is written by WriteDefaults when the stored value does not verify.
    bool defaultAtMenuStart = false;
    ProfileRecord record = ProfileRecord::None;
};

/// What WriteDefaults settled: the hero unlocked flags as now stored, and the shop badge count.
struct ProfileDefaults {
    std::vector<int32_t> list;
    int32_t message = 0;
};

/// Everything the game keeps on the device. Reads do not verify (a changed value is used as it is until
/// the next menu start); WriteDefaults is where values that fail their check are replaced.
class Profile {
public:
    /// Every key the game stores, in one table.
    static std::span<const ProfileKey> Keys();
    /// The key's entry, or nullptr for a name the game does not store.
    static const ProfileKey* Find(std::string_view key);

    /// The default-writing step of the menu start. `roster` holds each hero's own unlocked flag (1 or 0)
    /// in roster order. Merges the stored hero list with it, repairs "message" and "selected", and writes
    /// the default of every key that does not verify.
    static ProfileDefaults WriteDefaults(std::span<const int32_t> roster);
    /// First start of the application: the sound and music settings are switched on when absent.
    static void WriteSettingsDefaults();

    /// Tamper-checked ints by key (asserts the key is one); 0 when absent, read without checking.
    static int32_t GetInt(std::string_view key);
    static void SetInt(std::string_view key, int32_t value);
    static bool VerifyInt(std::string_view key);
    /// Writes `value` when the stored value does not verify; returns the value now stored.
    static int32_t EnsureInt(std::string_view key, int32_t value);
    /// Read, add and store in one step ("money", "play", "kills"); returns the new value.
    static int32_t AddInt(std::string_view key, int32_t delta);
    /// Stores `value` under a record key only when it beats the stored one; true when it did.
    static bool ImproveRecord(std::string_view key, int32_t value);

    static std::vector<int32_t> GetList();
    static void SetList(const std::vector<int32_t>& list);

    /// Plain preferences ("music_on", "sound_on", "camera", "camera_button", "quality", "window_width",
    /// "window_height", "fullscreen"); 0 when absent.
    static int32_t GetSetting(std::string_view key);
    static bool HasSetting(std::string_view key);
    static void SetSetting(std::string_view key, int32_t value);

    /// The device's records as the platform leaderboard lists them (best score, kills, time as the match clock
    /// shows it, Survival place, PvP rank), titled by their localization terms.
    static std::vector<engine::LeaderboardEntry> LocalRecords();

    /// The local player's name in offline matches: "name" when it verifies, else `fallback`.
    static std::string OfflineName(std::string_view fallback);
    /// The name online: "nickname" when it verifies, else the account's name when signed in (not empty),
    /// else the device name.
    static std::string OnlineName(std::string_view accountName, std::string_view deviceName);
};

} // namespace frontend
