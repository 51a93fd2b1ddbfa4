/*
 * Decides at start-up which database a session plays on, then tracks writes so that the verified
 * copy can follow. Open tries OpenFile and falls back to OpenInMemory when that fails, so callers
 * get a database object either way. OpenFile reads the key, checks the live file and the copy, and
 * then keeps the file, hands over to Recover, or refuses with m_keyProblem set and the file left
 * in place. Afterwards Write marks the profile changed, and CopyWhenDue or KeepVerifiedCopy turns
 * that mark into a new copy, except in memory, where m_copyPath is empty.
 */
#include "platform/store/profile_database.h"

#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/store/profile_check.h"
#include "platform/store/profile_copy.h"

#include <filesystem>
#include <system_error>

namespace engine {
namespace {

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// The one line that says what is wrong with the key and how to get the profile back.
std::string KeyLine(const std::string& problem, const std::string& path, const std::string& mend) {
    return problem + "; " + path + " is left untouched and this session plays on a profile in memory; " + mend;
}

// Checks the database file itself, leaving `db` open on it when it can be opened.
ProfileCheck CheckLiveFile(SqlConnection& db, const std::string& path, const StoreSecret* key, bool made,
                           bool copyExists) {
    // A loss has to be told from a first run. A missing file is a fault only when a copy exists;
    // an empty file, or one without tables, is a fault only when made is true. Otherwise the fault
    // stays None and the schema fills the file later.
    ProfileCheck live;
    if (!Exists(path)) {
        live.fault = copyExists ? ProfileFault::Missing : ProfileFault::None;
        live.detail = "is missing";
    } else if (std::error_code ec; std::filesystem::file_size(path, ec) == 0 && !ec) {
        live.fault = made ? ProfileFault::Empty : ProfileFault::None;
        live.detail = "is empty (0 bytes)";
    } else if (const StoreStatus open = db.Open(path, false); !open.ok) {
        live.fault = ProfileFault::Unreadable;
        live.detail = "cannot be opened: " + open.message;
    } else {
        live = CheckProfile(db, key);
        if (live.fault == ProfileFault::Schema && live.noTables && !made) {
            live.fault = ProfileFault::None; // made but never filled: the schema fills it
        }
    }
    return live;
}

// Nothing is ever deleted, so a key the copy holds and the file lacks was lost.
void FindLostValues(ProfileCheck& live, const ProfileCheck& saved) {
    // One lost key is enough. OpenFile calls this only with a usable copy, so the Values fault set
    // here leads to Recover and the copy is restored.
    for (const std::string& k : saved.keys) {
        if (!live.keys.contains(k)) {
            live.fault = ProfileFault::Values;
            live.detail = "lost the value \"" + k + "\" that its verified copy holds";
            return;
        }
    }
}

} // namespace

std::unique_ptr<ProfileDatabase> ProfileDatabase::Open(const std::string& dir, StoreStatus& status) {
    std::unique_ptr<ProfileDatabase> db(new ProfileDatabase());
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    status = ec ? StoreStatus::Fail("cannot create profile directory " + dir + ": " + ec.message()) : db->OpenFile(dir);
    if (!status.ok) {
        db->OpenInMemory(db->m_keyProblem.empty()
                             ? status.message + "; the profile is kept in memory until the game exits"
                             : db->m_keyProblem);
    }
    return db;
}

ProfileDatabase::~ProfileDatabase() = default;

StoreStatus ProfileDatabase::OpenFile(const std::string& dir) {
    const std::string path = dir + "/" + kFileName;
    const std::string copy = dir + "/" + kCopyFileName;
    const SecretRead secret = ReadStoreSecret(dir);
    // Stops before the database is opened or a new key is created, since the unreadable key may
    // still be the right one.
    if (secret.state == SecretState::Unreadable) {
        m_keyProblem = KeyLine(secret.problem, path, "make " + secret.path + " readable by this user to play on it");
        return StoreStatus::Fail(m_keyProblem);
    }
    const bool haveKey = secret.state == SecretState::Ok;
    const StoreSecret* key = haveKey ? &secret.secret : nullptr;
    // A key file or a copy means a profile was made here, so a missing or empty file is a loss, not a first run.
    const bool made = secret.state != SecretState::Missing || Exists(copy);

    ProfileCheck live = CheckLiveFile(m_db, path, key, made, Exists(copy));
    const ProfileCheck saved = CheckProfileFile(copy, key);

    if (!haveKey) {
        // Values in either file need the key they were made with, and under a new key they would
        // all fail, so none is created.
        if (!live.keys.empty() || !saved.keys.empty()) {
            m_db.Close();
            m_keyProblem =
                KeyLine(secret.problem + " but the profile holds values made with it", path,
                        "put the key file back, or move " + path + " and " + copy + " away to start a new profile");
            return StoreStatus::Fail(m_keyProblem);
        }
        std::string problem;
        m_secret = CreateStoreSecret(dir, problem);
        if (m_secret.source.empty()) {
            m_db.Close();
            return StoreStatus::Fail(problem);
        }
    } else {
        m_secret = secret.secret;
    }
    // The copy must hold at least one value: a copy without values passes under any key and proves
    // nothing.
    if (live.fault == ProfileFault::KeyMismatch && saved.fault == ProfileFault::None && !saved.keys.empty()) {
        // The copy verifies under this key, so the key is right and the file is what changed.
        live.fault = ProfileFault::Values;
        live.detail = "has values that fail their check (all " + std::to_string(live.keys.size()) + ")";
    }
    // A file that cannot be checked leaves the copy to tell whether the key is the profile's.
    const bool liveUnchecked = live.fault != ProfileFault::None && live.fault != ProfileFault::Values;
    // With a damaged live file and a copy whose values all fail, nothing is moved or restored: the
    // key is blamed and both files stay for the day the right one is back.
    if (live.fault == ProfileFault::KeyMismatch || (liveUnchecked && saved.fault == ProfileFault::KeyMismatch)) {
        m_db.Close();
        const bool env = secret.path == kStoreKeyVariable;
        m_keyProblem = KeyLine(
            std::string(env ? kStoreKeyVariable : "store key file " + secret.path) + " does not match the profile (" +
                (live.fault == ProfileFault::KeyMismatch ? live.detail : "its verified copy " + saved.detail) + ")",
            path,
            env ? std::string("unset ") + kStoreKeyVariable + " or set it to the profile's key"
                : "put back the key file the profile was made with");
        return StoreStatus::Fail(m_keyProblem);
    }

    const bool copyUsable = saved.fault == ProfileFault::None;
    // A row that is gone leaves no failing MAC behind; only the copy's list of keys can reveal it.
    if (live.fault == ProfileFault::None && copyUsable) {
        FindLostValues(live, saved);
    }
    // Set once the key is accepted, which gives KeepVerifiedCopy its target; OpenInMemory clears
    // it again if a later step fails.
    m_copyPath = copy;
    if (live.fault == ProfileFault::Values && !copyUsable) {
        // Starting fresh would cost every value that still verifies: keep a copy of the file as it was and
        // play on; the menu start gives the failing values their defaults.
        m_db.Close();
        const std::string aside = AsideName(path);
        const StoreStatus kept = CopyDatabase(path, aside);
        Log::Line("profile database " + path + " " + live.detail + "; " +
                  (kept.ok ? "kept a copy of it as " + aside : "could not keep a copy of it (" + kept.message + ")") +
                  "; there is no verified copy, so only the values that fail go back to their defaults");
    } else if (live.fault != ProfileFault::None) {
        m_db.Close();
        return Recover(path, copy, live.detail, copyUsable);
    }
    // Still open when the checked file is kept as it is; closed on a first run, where there was
    // nothing to open, and after a copy was set aside above.
    if (!m_db.isOpen()) {
        if (StoreStatus open = m_db.Open(path, true); !open.ok) {
            return open;
        }
    }
    // Needed for existing files too: their tables are already there, but synchronous is a setting
    // of the connection and has to be made at each open.
    return m_db.Exec(kProfileSchema);
}

StoreStatus ProfileDatabase::Recover(const std::string& path, const std::string& copy, const std::string& what,
                                     bool copyUsable) {
    std::string line = "profile database " + path + " " + what;
    if (Exists(path)) {
        const std::string aside = MoveAside(path);
        // A file that cannot be moved must not be overwritten, so this failure sends the session
        // to memory.
        if (aside.empty()) {
            return StoreStatus::Fail(line + " and cannot be moved aside");
        }
        line += "; kept it as " + aside;
    } else {
        MoveAside(path); // a stale journal must not meet the restored file
    }
    StoreStatus status = StoreStatus::Ok();
    if (copyUsable) {
        status = CopyDatabase(copy, path);
        if (status.ok) {
            line += " and restored the verified copy " + copy;
        } else {
            line += "; the verified copy " + copy + " could not be restored (" + status.message + ")";
            // Moves away whatever a failed restore left, so the open below starts from a new file.
            MoveAside(path);
        }
    }
    if (!copyUsable || !status.ok) {
        line += copyUsable ? "; started a fresh " + path : "; there is no verified copy, so started a fresh " + path;
    }
    Log::Line(line);
    status = m_db.Open(path, true);
    if (status.ok) {
        status = m_db.Exec(kProfileSchema);
    }
    if (status.ok) {
        // An Ok status with a message is how the caller learns that a recovery took place.
        status.message = line;
    }
    return status;
}

void ProfileDatabase::OpenInMemory(const std::string& why) {
    Log::Line(why);
    // The empty path keeps KeepVerifiedCopy from replacing the copy on disk with this session's
    // values.
    m_copyPath.clear();
    const bool ready = m_db.Open(":memory:", true).ok && m_db.Exec(kProfileSchema).ok;
    ENGINE_ASSERT(ready, "an in-memory SQLite database always opens");
    m_secret = SessionSecret();
}

bool ProfileDatabase::Write(SqlStatement& statement, std::string_view operation) {
    if (!statement.Done()) {
        // Counts each refused write but keeps the text of the first: three failures give 3 and the
        // first one's message.
        if (m_failedWrites++ == 0) {
            m_firstFailedWrite =
                "profile database " + path() + ": " + std::string(operation) + " failed: " + statement.Error();
        }
        ReportFailure(operation, statement);
        return false;
    }
    m_changed = true;
    return true;
}

void ProfileDatabase::ReportFailure(std::string_view operation, const SqlStatement& statement) {
    // Logs once per result code, so a full disk that refuses a hundred writes leaves one line,
    // while a different error still gets its own.
    if (m_reported[statement.code()]) {
        return;
    }
    m_reported[statement.code()] = true;
    Log::Line("profile database " + path() + ": " + std::string(operation) + " failed: " + statement.Error());
}

void ProfileDatabase::KeepVerifiedCopy() {
    if (!m_changed || m_copyPath.empty()) {
        return;
    }
    // Cleared before the attempt, so a failing copy is not tried again on each frame; the next
    // successful Write sets the mark again.
    m_changed = false;
    m_copyRequested = false;
    m_lastCopy = std::chrono::steady_clock::now();
    const StoreStatus status = WriteVerifiedCopy(m_db, m_secret, m_copyPath, m_deleted);
    if (status.ok) {
        // The new copy no longer holds these keys. After a failure they stay listed, or the next
        // attempt would take them for lost values and refuse.
        m_deleted.clear();
    } else if (!m_copyFailureLogged) {
        // The old copy stays; a profile that fails its check must not replace a good one.
        m_copyFailureLogged = true;
        Log::Line("profile database " + path() + ": the verified copy " + m_copyPath +
                  " is kept as it was: " + status.message);
    }
}

void ProfileDatabase::CopyWhenDue() {
    // A request without changes writes nothing, and a change without a request waits until
    // kCopyInterval has passed since the last attempt.
    if (m_changed && (m_copyRequested || std::chrono::steady_clock::now() - m_lastCopy >= kCopyInterval)) {
        KeepVerifiedCopy();
    }
}

} // namespace engine
