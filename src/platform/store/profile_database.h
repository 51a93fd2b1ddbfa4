#pragma once

#include "platform/store/sql_statement.h"
#include "platform/store/store_secret.h"
#include "platform/store/store_status.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// The open profile database file: its SQLite connection, its tables and the store secret beside it.
/// The stores reach it through `Profile::Database()`; nothing else should hold one.
class ProfileDatabase {
public:
    /// File name of the database inside the profile directory.
    static constexpr const char* kFileName = "profile.db";

    /// Opens (creating it and `dir` when missing) `<dir>/profile.db`. A file that SQLite cannot open or
    /// read, or that fails its integrity check, is renamed aside (nothing is deleted) and a fresh one is
    /// started, with one log line naming both files. When even a fresh file cannot be made, the profile
    /// lives in memory for this process and `status` says why. Never returns null.
    static std::unique_ptr<ProfileDatabase> Open(const std::string& dir, StoreStatus& status);
    ~ProfileDatabase();
    ProfileDatabase(const ProfileDatabase&) = delete;
    ProfileDatabase& operator=(const ProfileDatabase&) = delete;

    /// A statement for `sql` (prepared once and kept until close). Parameters are bound, never pasted in.
    SqlStatement Statement(std::string_view sql);

    /// Logs a failed statement once per kind of fault, naming the file and the operation.
    void ReportFailure(std::string_view operation, const SqlStatement& statement);

    const std::string& path() const { return m_path; }
    const StoreSecret& secret() const { return m_secret; }
    bool inMemory() const { return m_path == ":memory:"; }

private:
    ProfileDatabase() = default;
    StoreStatus Connect(const std::string& path);
    void Disconnect();

    sqlite3* m_db = nullptr;
    std::string m_path;
    StoreSecret m_secret;
    std::map<std::string, sqlite3_stmt*, std::less<>> m_statements;
    std::map<int, bool> m_reported;
};

} // namespace engine
