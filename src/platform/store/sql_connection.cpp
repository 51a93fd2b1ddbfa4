/*
 * Holds one SQLite handle and a cache of prepared statements keyed by their SQL text. `Statement`
 * prepares a text on first request and afterwards hands out the same statement under shared
 * ownership. `Open` closes whatever was open before, so a connection can be reused for another
 * path.
 */
#include "platform/store/sql_connection.h"

#include <sqlite3.h>

namespace engine {

SqlConnection::~SqlConnection() {
    Close();
}

StoreStatus SqlConnection::Open(const std::string& path, bool create, bool readOnly) {
    Close();
    m_path = path;
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (create && !readOnly) {
        flags |= SQLITE_OPEN_CREATE;
    }
    const int code = sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr);
    if (code != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails; the message is copied from
        // it before `Close` releases it.
        const std::string message = "cannot open " + path + ": " + (m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code));
        Close();
        return StoreStatus::Fail(message);
    }
    // Waits up to 2000 ms for another connection's lock before a call fails as busy.
    sqlite3_busy_timeout(m_db, 2000);
    return StoreStatus::Ok();
}

void SqlConnection::Close() {
    // Dropping the cache finalises every statement no use holds; close_v2 waits for the others.
    m_statements.clear();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

StoreStatus SqlConnection::Exec(const char* sql) {
    if (!m_db) {
        return StoreStatus::Fail(m_path + " is not open");
    }
    char* error = nullptr;
    const int code = sqlite3_exec(m_db, sql, nullptr, nullptr, &error);
    if (code != SQLITE_OK) {
        const std::string message = "cannot read " + m_path + ": " + (error ? error : sqlite3_errstr(code));
        sqlite3_free(error);
        return StoreStatus::Fail(message);
    }
    return StoreStatus::Ok();
}

SqlStatement SqlConnection::Statement(std::string_view sql) {
    // Uses of the same text share one `sqlite3_stmt`, bindings and position included, so finish
    // one before starting the next.
    if (auto it = m_statements.find(sql); it != m_statements.end()) {
        return SqlStatement(m_db, it->second);
    }
    if (!m_db) {
        return SqlStatement(nullptr, nullptr, m_path + " is not open");
    }
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.data(), int(sql.size()), &raw, nullptr) != SQLITE_OK) {
        return SqlStatement(m_db, nullptr, sqlite3_errmsg(m_db));
    }
    // Reached only after a successful prepare, so a text that failed is prepared afresh next time.
    std::shared_ptr<sqlite3_stmt> stmt(raw, sqlite3_finalize);
    m_statements.emplace(std::string(sql), stmt);
    return SqlStatement(m_db, std::move(stmt));
}

} // namespace engine
