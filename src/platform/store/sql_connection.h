#pragma once

#include "platform/store/sql_statement.h"
#include "platform/store/store_status.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// One SQLite connection and the statements prepared on it. The connection owns its statement cache;
/// each `SqlStatement` use shares its statement, so `Close()` may come while a use is still in scope.
class SqlConnection {
public:
    SqlConnection() = default;
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    /// Opens `path` (":memory:" for a database in memory). `create` false refuses a missing file, and
    /// `readOnly` opens without writing. The message names the file.
    StoreStatus Open(const std::string& path, bool create, bool readOnly = false);
    /// Finalises the cached statements and closes; any use still in scope finishes first.
    void Close();
    bool isOpen() const { return m_db != nullptr; }

    /// Runs one or more statements with no parameters; the message names the file.
    StoreStatus Exec(const char* sql);
    /// A statement for `sql`, prepared once and kept until close. Parameters are bound, never pasted in.
    SqlStatement Statement(std::string_view sql);

    const std::string& path() const { return m_path; }
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
    std::string m_path;
    std::map<std::string, std::shared_ptr<sqlite3_stmt>, std::less<>> m_statements;
};

} // namespace engine
