#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// One use of a prepared statement: binds parameters, steps, reads columns and resets the statement when
/// it goes out of scope. A use shares ownership of its statement with the connection's cache, so closing
/// the connection while a use is live is safe: the statement is reset and finalised when the use ends, and
/// SQLite closes the connection after that.
class SqlStatement {
public:
    /// `stmt` null: the statement could not be prepared, for the reason in `error`.
    SqlStatement(sqlite3* db, std::shared_ptr<sqlite3_stmt> stmt, std::string error = {});
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    /// False when the statement could not be prepared; every other call is then a no-op that fails.
    bool prepared() const { return m_stmt != nullptr; }

    /// Parameters are numbered from 1, as in SQL.
    SqlStatement& Bind(int index, std::string_view text);
    SqlStatement& Bind(int index, int64_t value);
    SqlStatement& Bind(int index, double value);
    SqlStatement& BindBlob(int index, std::span<const uint8_t> bytes);

    /// Steps once: true while a row is available. `Done()` runs a statement that returns no rows.
    bool Row();
    /// Runs to completion; false (with the reason in `Error()`) when SQLite reports a failure.
    bool Done();

    int64_t ColumnInt(int column) const;
    double ColumnDouble(int column) const;
    std::string ColumnText(int column) const;
    std::vector<uint8_t> ColumnBlob(int column) const;

    /// The last SQLite result code and its message.
    int code() const { return m_code; }
    /// True when the last call hit an SQLite error (not merely the end of the rows).
    bool failed() const;
    std::string Error() const;

private:
    sqlite3* m_db;
    std::shared_ptr<sqlite3_stmt> m_stmt;
    std::string m_prepareError;
    int m_code = 0;
};

} // namespace engine
