#include "platform/store/profile_database.h"

#include "platform/core/assert.h"
#include "platform/core/log.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace engine {
namespace {

// WAL with synchronous=FULL: a commit is durable once it returns, and a crash mid-write leaves the last
// committed value, never part of a new one.
constexpr const char* kSchema = R"(
PRAGMA journal_mode=WAL;
PRAGMA synchronous=FULL;
CREATE TABLE IF NOT EXISTS secure (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,
                                   value BLOB NOT NULL, mac BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS analytics (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL,
                                      fields TEXT NOT NULL, time REAL NOT NULL);
)";

std::string SqliteError(sqlite3* db, int code) {
    return db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(code));
}

// Moves the database and its journal files aside under one new name so a stale WAL never meets the fresh file.
std::string MoveAside(const std::string& path) {
    const std::string aside = AsideName(path);
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code ignored;
        if (std::filesystem::exists(path + suffix, ignored)) {
            std::filesystem::rename(path + suffix, aside + suffix, ignored);
        }
    }
    return ec ? std::string() : aside;
}

} // namespace

std::unique_ptr<ProfileDatabase> ProfileDatabase::Open(const std::string& dir, StoreStatus& status) {
    std::unique_ptr<ProfileDatabase> db(new ProfileDatabase());
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        status = StoreStatus::Fail("cannot create profile directory " + dir + ": " + ec.message());
    } else {
        const std::string path = dir + "/" + kFileName;
        status = db->Connect(path);
        if (!status.ok && std::filesystem::exists(path, ec)) {
            const std::string aside = MoveAside(path);
            if (aside.empty()) {
                status.message += "; it could not be moved aside either";
            } else {
                const StoreStatus fresh = db->Connect(path);
                Log::Line("profile database " + path + " is unreadable (" + status.message + "); kept it as " + aside +
                          " and started a fresh " + path);
                status = fresh;
                if (status.ok) {
                    status.message = path + " was unreadable and is kept as " + aside;
                }
            }
        }
        if (status.ok) {
            db->m_secret = LoadStoreSecret(dir);
            return db;
        }
    }
    Log::Line(status.message + "; the profile is kept in memory until the game exits");
    const StoreStatus memory = db->Connect(":memory:");
    ENGINE_ASSERT(memory.ok, "an in-memory SQLite database always opens");
    db->m_secret = LoadStoreSecret("");
    return db;
}

ProfileDatabase::~ProfileDatabase() {
    Disconnect();
}

StoreStatus ProfileDatabase::Connect(const std::string& path) {
    Disconnect();
    m_path = path;
    int code = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        const std::string message = "cannot open " + path + ": " + SqliteError(m_db, code);
        Disconnect();
        return StoreStatus::Fail(message);
    }
    sqlite3_busy_timeout(m_db, 2000);
    char* error = nullptr;
    code = sqlite3_exec(m_db, kSchema, nullptr, nullptr, &error);
    if (code != SQLITE_OK) {
        const std::string message = "cannot read " + path + ": " + (error ? error : sqlite3_errstr(code));
        sqlite3_free(error);
        Disconnect();
        return StoreStatus::Fail(message);
    }
    // A damaged page can hide behind a readable header; a profile is small, so check it all once per open.
    SqlStatement check = Statement("PRAGMA quick_check");
    std::string verdict = check.Row() ? check.ColumnText(0) : check.Error();
    if (verdict != "ok") {
        const std::string message = "integrity check of " + path + " failed: " + verdict;
        Disconnect();
        return StoreStatus::Fail(message);
    }
    return StoreStatus::Ok();
}

void ProfileDatabase::Disconnect() {
    for (auto& [sql, stmt] : m_statements) {
        sqlite3_finalize(stmt);
    }
    m_statements.clear();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

SqlStatement ProfileDatabase::Statement(std::string_view sql) {
    if (auto it = m_statements.find(sql); it != m_statements.end()) {
        return SqlStatement(m_db, it->second);
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.data(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        return SqlStatement(m_db, nullptr);
    }
    m_statements.emplace(std::string(sql), stmt);
    return SqlStatement(m_db, stmt);
}

void ProfileDatabase::ReportFailure(std::string_view operation, const SqlStatement& statement) {
    if (m_reported[statement.code()]) {
        return;
    }
    m_reported[statement.code()] = true;
    Log::Line("profile database " + m_path + ": " + std::string(operation) + " failed: " + statement.Error());
}

} // namespace engine
