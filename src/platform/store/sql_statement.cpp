/*
 * Carries a single use of a prepared statement from binding through stepping and reading columns
 * to the reset that readies it for the next use. Each bind or step on a prepared statement
 * overwrites `m_code`, so `failed()` and `Error()` speak of the latest one. Without a statement,
 * binds and steps do nothing and `failed()` stays true.
 */
#include "platform/store/sql_statement.h"

#include <sqlite3.h>

namespace engine {

SqlStatement::SqlStatement(sqlite3* db, std::shared_ptr<sqlite3_stmt> stmt, std::string error)
    : m_db(db), m_stmt(std::move(stmt)), m_prepareError(std::move(error)) {
    if (!m_stmt) {
        m_code = SQLITE_ERROR;
    }
}

// Reset before the last owner lets go, so a statement that is finalised next is never mid-step.
SqlStatement::~SqlStatement() {
    // The statement usually lives on in the connection's cache. A reset alone keeps its bindings,
    // so without clearing them a parameter left unbound next time would carry the old value.
    if (m_stmt) {
        sqlite3_reset(m_stmt.get());
        sqlite3_clear_bindings(m_stmt.get());
    }
}

SqlStatement& SqlStatement::Bind(int index, std::string_view text) {
    if (m_stmt) {
        // `SQLITE_TRANSIENT` makes SQLite copy the bytes at once, so the caller's buffer may go
        // away before the step. The explicit length means the text needs no terminating zero.
        m_code = sqlite3_bind_text(m_stmt.get(), index, text.data(), int(text.size()), SQLITE_TRANSIENT);
    }
    return *this;
}

SqlStatement& SqlStatement::Bind(int index, int64_t value) {
    if (m_stmt) {
        m_code = sqlite3_bind_int64(m_stmt.get(), index, value);
    }
    return *this;
}

SqlStatement& SqlStatement::Bind(int index, double value) {
    if (m_stmt) {
        m_code = sqlite3_bind_double(m_stmt.get(), index, value);
    }
    return *this;
}

SqlStatement& SqlStatement::BindBlob(int index, std::span<const uint8_t> bytes) {
    if (m_stmt) {
        // A zero-length blob must still bind as a blob, not as NULL.
        static const uint8_t kEmpty = 0;
        const void* data = bytes.empty() ? &kEmpty : bytes.data();
        m_code = sqlite3_bind_blob(m_stmt.get(), index, data, int(bytes.size()), SQLITE_TRANSIENT);
    }
    return *this;
}

bool SqlStatement::Row() {
    if (!m_stmt) {
        return false;
    }
    // False covers both the end of the rows and an error; `failed()` tells them apart, since
    // `SQLITE_DONE` does not count as a failure.
    m_code = sqlite3_step(m_stmt.get());
    return m_code == SQLITE_ROW;
}

bool SqlStatement::Done() {
    if (!m_stmt) {
        return false;
    }
    do {
        m_code = sqlite3_step(m_stmt.get());
    } while (m_code == SQLITE_ROW);
    return m_code == SQLITE_DONE;
}

int64_t SqlStatement::ColumnInt(int column) const {
    return sqlite3_column_int64(m_stmt.get(), column);
}

double SqlStatement::ColumnDouble(int column) const {
    return sqlite3_column_double(m_stmt.get(), column);
}

std::string SqlStatement::ColumnText(int column) const {
    // The text is fetched before its length because fetching may convert the value, and the byte
    // count must be that of the converted text. SQL NULL becomes an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt.get(), column));
    return text ? std::string(text, size_t(sqlite3_column_bytes(m_stmt.get(), column))) : std::string();
}

std::vector<uint8_t> SqlStatement::ColumnBlob(int column) const {
    // SQLite returns a null pointer for a zero-length blob as well as for NULL, so both read back
    // as an empty vector.
    const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(m_stmt.get(), column));
    const int size = sqlite3_column_bytes(m_stmt.get(), column);
    return data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
}

bool SqlStatement::failed() const {
    return !m_stmt || (m_code != SQLITE_OK && m_code != SQLITE_ROW && m_code != SQLITE_DONE);
}

std::string SqlStatement::Error() const {
    if (!m_stmt) {
        return m_prepareError.empty() ? "statement not prepared" : m_prepareError;
    }
    return std::string(sqlite3_errstr(m_code)) + " (" + sqlite3_errmsg(m_db) + ")";
}

} // namespace engine
