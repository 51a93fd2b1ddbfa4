/*
 * Judges whether a profile database can be used, in stages: the file exists and has bytes, SQLite
 * can open it, its pages are sound, its tables have the expected columns, and each protected value
 * matches its MAC. A failing stage ends the check, because the later ones read what the earlier
 * ones established. CheckProfileFile deals with the path and opens a connection of its own, then
 * hands over to CheckProfile, which also serves a connection that is already open. Details are
 * sentence fragments that callers put after a file's name.
 */
#include "platform/store/profile_check.h"

#include "platform/store/store_mac.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

namespace engine {

// WAL with synchronous=FULL: a commit is durable once it returns, and a crash mid-write leaves the last
// committed value, never part of a new one.
const char* const kProfileSchema = R"(
PRAGMA journal_mode=WAL;
PRAGMA synchronous=FULL;
CREATE TABLE IF NOT EXISTS secure (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,
                                   value BLOB NOT NULL, mac BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS analytics (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL,
                                      fields TEXT NOT NULL, time REAL NOT NULL);
)";

namespace {

struct TableShape {
    std::string_view name;
    std::vector<std::string_view> columns;
};

// Must be kept in step with kProfileSchema: a column added to only one of the two makes files
// created by that schema fail the check.
const std::array<TableShape, 3>& Tables() {
    static const std::array<TableShape, 3> tables{{
        {"secure", {"key", "type", "value", "mac"}},
        {"preferences", {"key", "value"}},
        {"analytics", {"id", "name", "fields", "time"}},
    }};
    return tables;
}

ProfileCheck Fault(ProfileFault fault, std::string detail) {
    ProfileCheck check;
    check.fault = fault;
    check.detail = std::move(detail);
    return check;
}

// Empty when every table is there with its columns; else what differs.
std::string SchemaProblem(SqlConnection& db, bool& noTables) {
    // Only the first missing table is named, but the loop goes on counting, so that noTables can
    // tell a file that was never filled from one that lost some of its tables.
    std::string problem;
    int present = 0;
    for (const TableShape& table : Tables()) {
        SqlStatement kind = db.Statement("SELECT type FROM sqlite_master WHERE name = ?1");
        kind.Bind(1, table.name);
        if (!kind.Row()) {
            if (kind.failed()) {
                return "cannot read its schema: " + kind.Error();
            }
            problem = problem.empty() ? "table " + std::string(table.name) + " is missing" : problem;
            continue;
        }
        ++present;
        // Views and indexes are listed in sqlite_master too, so finding the name alone is not
        // enough.
        if (const std::string type = kind.ColumnText(0); type != "table") {
            return std::string(table.name) + " is a " + type + ", not a table";
        }
        SqlStatement info = db.Statement("SELECT name FROM pragma_table_info(?1) ORDER BY cid");
        info.Bind(1, table.name);
        std::vector<std::string> columns;
        while (info.Row()) {
            columns.push_back(info.ColumnText(0));
        }
        // Names, order and number must all match: for preferences, "key, value" passes, while
        // "value, key" or an extra third column does not.
        if (!std::equal(columns.begin(), columns.end(), table.columns.begin(), table.columns.end())) {
            return "table " + std::string(table.name) + " does not have the columns " + [&] {
                std::string list;
                for (std::string_view c : table.columns) {
                    list += (list.empty() ? "" : ", ") + std::string(c);
                }
                return list;
            }();
        }
    }
    noTables = present == 0;
    return problem;
}

} // namespace

ProfileCheck CheckProfile(SqlConnection& db, const StoreSecret* secret) {
    {
        SqlStatement check = db.Statement("PRAGMA quick_check");
        // For a sound file quick_check still returns one row, the text "ok", so no row at all
        // means the read itself failed.
        if (!check.Row()) {
            return Fault(ProfileFault::Unreadable, "cannot be read: " + check.Error());
        }
        if (std::string verdict = check.ColumnText(0); verdict != "ok") {
            std::replace(verdict.begin(), verdict.end(), '\n', ' '); // the log line stays one line
            return Fault(ProfileFault::Integrity, "failed its integrity check: " + verdict);
        }
    }
    bool noTables = false;
    if (std::string problem = SchemaProblem(db, noTables); !problem.empty()) {
        ProfileCheck check = Fault(ProfileFault::Schema, "has the wrong schema: " + problem);
        check.noTables = noTables;
        return check;
    }

    ProfileCheck check;
    SqlStatement rows = db.Statement("SELECT key, type, value, mac FROM secure");
    std::string failing;
    int bad = 0;
    while (rows.Row()) {
        const std::string key = rows.ColumnText(0);
        // Keys are gathered even without a secret, so a caller that has no key can still see that
        // protected values exist.
        check.keys.insert(key);
        if (secret &&
            !ValueMacMatches(*secret, key, uint8_t(rows.ColumnInt(1)), rows.ColumnBlob(2), rows.ColumnBlob(3))) {
            // bad++ yields 0 for the first failing key, so the separator appears only from the
            // second one on, as in "coins, gems".
            failing += (bad++ ? ", " : "") + key;
        }
    }
    if (rows.failed()) {
        return Fault(ProfileFault::Unreadable, "cannot be read: " + rows.Error());
    }
    // When every value fails, the key is suspected rather than the rows: 3 bad of 3 is
    // KeyMismatch, 1 bad of 3 is Values. With no rows bad is 0, so an empty table passes under any
    // key.
    if (bad > 0 && size_t(bad) == check.keys.size()) {
        check.fault = ProfileFault::KeyMismatch;
        check.detail = "none of its " + std::to_string(bad) + " values verifies under this key";
    } else if (bad > 0) {
        check.fault = ProfileFault::Values;
        check.detail = "has values that fail their check (" + failing + ")";
    }
    return check;
}

ProfileCheck CheckProfileFile(const std::string& path, const StoreSecret* secret) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return Fault(ProfileFault::Missing, "is missing");
    }
    if (std::filesystem::file_size(path, ec) == 0 && !ec) {
        return Fault(ProfileFault::Empty, "is empty (0 bytes)");
    }
    SqlConnection db;
    if (const StoreStatus open = db.Open(path, false, true); !open.ok) {
        return Fault(ProfileFault::Unreadable, "cannot be opened: " + open.message);
    }
    return CheckProfile(db, secret);
}

} // namespace engine
