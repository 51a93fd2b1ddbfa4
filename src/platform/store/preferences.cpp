/*
 * Reads and writes integer settings in the preferences table; GetInt and HasKey share one lookup,
 * while SetInt and DeleteKey go through ProfileDatabase::Write, which counts failures and marks
 * the profile changed.
 */
#include "platform/store/preferences.h"

#include "platform/store/profile.h"
#include "platform/store/profile_database.h"

#include <optional>

namespace engine {
namespace {

// An optional rather than a plain number, so that HasKey can tell a stored 0 from an absent key.
std::optional<int32_t> Fetch(const std::string& key) {
    return Profile::Database().ReadKey("SELECT value FROM preferences WHERE key = ?1", key, "reading preference " + key,
                                       [](const SqlStatement& s) { return int32_t(s.ColumnInt(0)); });
}

} // namespace

int32_t Preferences::GetInt(const std::string& key, int32_t def) {
    return Fetch(key).value_or(def);
}

bool Preferences::SetInt(const std::string& key, int32_t value) {
    ProfileDatabase& db = Profile::Database();
    // The key is the primary key, so storing it again replaces the old row.
    SqlStatement s = db.Statement("INSERT OR REPLACE INTO preferences (key, value) VALUES (?1, ?2)");
    s.Bind(1, key).Bind(2, int64_t(value));
    return db.Write(s, "writing preference " + key);
}

bool Preferences::HasKey(const std::string& key) {
    return Fetch(key).has_value();
}

bool Preferences::DeleteKey(const std::string& key) {
    ProfileDatabase& db = Profile::Database();
    SqlStatement s = db.Statement("DELETE FROM preferences WHERE key = ?1");
    s.Bind(1, key);
    return db.Write(s, "deleting preference " + key);
}

} // namespace engine
