#pragma once

#include "platform/store/sql_connection.h"
#include "platform/store/store_secret.h"
#include "platform/store/store_status.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace engine {

/// The open profile database file: its SQLite connection, its tables, the store secret beside it and the
/// verified copy it keeps of itself. The stores reach it through `Profile::Database()`; nothing else should
/// hold one.
class ProfileDatabase {
public:
    /// File name of the database inside the profile directory.
    static constexpr const char* kFileName = "profile.db";
    /// The verified copy beside it.
    static constexpr const char* kCopyFileName = "profile.db.verified";
    /// Least time between two copies made at the end of a frame.
    static constexpr std::chrono::seconds kCopyInterval{5};

    /// Opens (creating it and `dir` when missing) `<dir>/profile.db` and checks it. A file that cannot be
    /// opened, fails its integrity check, has another schema, is empty while its key exists, has values that
    /// fail their check or has lost rows its verified copy holds is renamed aside (nothing is deleted) and
    /// the verified copy is restored, else a fresh file is started; one log line names the files. A key
    /// that cannot be read or does not match leaves every file untouched: the profile then lives in memory,
    /// `keyProblem()` says why and `status` fails. So does a directory where no file can be made. Never null.
    static std::unique_ptr<ProfileDatabase> Open(const std::string& dir, StoreStatus& status);
    ~ProfileDatabase();
    ProfileDatabase(const ProfileDatabase&) = delete;
    ProfileDatabase& operator=(const ProfileDatabase&) = delete;

    /// A statement for `sql` (prepared once and kept until close). Parameters are bound, never pasted in.
    SqlStatement Statement(std::string_view sql) { return m_db.Statement(sql); }

    /// Runs a read that binds `key` as ?1; the first row goes to `read`, whose result is returned. None
    /// when there is no row or the read failed (reported as `operation`).
    template <class Read>
    auto ReadKey(std::string_view sql, const std::string& key, std::string_view operation, Read read)
        -> std::optional<decltype(read(std::declval<const SqlStatement&>()))> {
        SqlStatement s = Statement(sql);
        s.Bind(1, key);
        if (!s.Row()) {
            if (s.failed()) {
                ReportFailure(operation, s);
            }
            return std::nullopt;
        }
        return read(static_cast<const SqlStatement&>(s));
    }

    /// Runs a write whose parameters are bound; false, counted and reported as `operation`, when SQLite
    /// refused it. A write that lands marks the profile as changed since its verified copy.
    bool Write(SqlStatement& statement, std::string_view operation);

    /// The store removed `key` itself, so the next copy may lack it.
    void NoteDeleted(const std::string& key) { m_deleted.insert(key); }

    /// Logs a failed statement once per kind of fault, naming the file and the operation.
    void ReportFailure(std::string_view operation, const SqlStatement& statement);

    /// Writes the verified copy now when anything changed since the last one.
    void KeepVerifiedCopy();
    /// Makes the next `CopyWhenDue` write the copy whatever its age.
    void RequestVerifiedCopy() { m_copyRequested = true; }
    /// Writes it when anything changed and it was asked for or the last one is `kCopyInterval` old.
    void CopyWhenDue();

    const std::string& path() const { return m_db.path(); }
    const StoreSecret& secret() const { return m_secret; }
    bool inMemory() const { return m_db.path() == ":memory:"; }
    /// Why the profile on disk was left untouched for a profile in memory; empty when it was not.
    const std::string& keyProblem() const { return m_keyProblem; }
    /// Writes refused since open, and the first one's log line.
    int failedWrites() const { return m_failedWrites; }
    const std::string& firstFailedWrite() const { return m_firstFailedWrite; }

private:
    ProfileDatabase() = default;
    StoreStatus OpenFile(const std::string& dir);
    StoreStatus Recover(const std::string& path, const std::string& copy, const std::string& what, bool copyUsable);
    void OpenInMemory(const std::string& why);

    SqlConnection m_db;
    StoreSecret m_secret;
    std::string m_copyPath;
    std::string m_keyProblem;
    bool m_changed = false;
    bool m_copyRequested = false;
    std::set<std::string> m_deleted;
    std::chrono::steady_clock::time_point m_lastCopy;
    bool m_copyFailureLogged = false;
    int m_failedWrites = 0;
    std::string m_firstFailedWrite;
    std::map<int, bool> m_reported;
};

} // namespace engine
