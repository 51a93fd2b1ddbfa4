#pragma once

#include "platform/store/sql_connection.h"
#include "platform/store/store_secret.h"

#include <set>
#include <string>

namespace engine {

/// What is wrong with a profile database, if anything.
enum class ProfileFault {
    None,
    Missing,     ///< no file
    Empty,       ///< 0 bytes
    Unreadable,  ///< SQLite cannot open or read it
    Integrity,   ///< `PRAGMA quick_check` is not "ok"
    Schema,      ///< a table is missing, is not a table, or has other columns
    Values,      ///< some stored values fail their check, or rows the verified copy holds are gone
    KeyMismatch, ///< values are stored and none verifies: the secret is not the one they were written with
};

/// The outcome of checking one profile database file.
struct ProfileCheck {
    ProfileFault fault = ProfileFault::None;
    std::string detail;         ///< what was found, for the log line
    bool noTables = false;      ///< none of the profile's tables exists (a file that was never filled)
    std::set<std::string> keys; ///< keys of the tamper-checked store
};

/// Checks an open database: integrity, then the three tables and their columns, then (when `secret` is
/// given) every tamper-checked value. Reads only.
ProfileCheck CheckProfile(SqlConnection& db, const StoreSecret* secret);

/// Checks the file at `path` without creating or changing it.
ProfileCheck CheckProfileFile(const std::string& path, const StoreSecret* secret);

/// The schema the stores use; `CREATE ... IF NOT EXISTS`, so applying it to a good file changes nothing.
extern const char* const kProfileSchema;

} // namespace engine
