/*
 * Copies, replaces and sets aside whole profile databases. WriteVerifiedCopy builds the new copy
 * under a temporary name, checks it, compares it with the old copy, syncs it and renames it into
 * place; a failure on the way removes the temporary file and leaves the old copy alone.
 * CopyDatabase is the plain copy without those checks, built on the same backup step. MoveAside
 * frees a path by renaming the database together with its journals.
 */
#include "platform/store/profile_copy.h"

#include "platform/store/profile_check.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace {

// Files SQLite may keep beside a database; one left behind could be applied to another database
// that takes the same name.
constexpr const char* kJournalSuffixes[] = {"-wal", "-shm", "-journal"};

void RemoveWithJournals(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    for (const char* suffix : kJournalSuffixes) {
        std::filesystem::remove(path + suffix, ignored);
    }
}

// Serves files and, with O_DIRECTORY, directories, whose sync makes a rename inside them durable.
bool SyncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Page by page from one open connection to another, in one step: the source is small.
StoreStatus Backup(sqlite3* from, sqlite3* to, const std::string& toPath) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) {
        return StoreStatus::Fail("cannot copy the profile to " + toPath + ": " + sqlite3_errmsg(to));
    }
    // A page count of -1 copies all remaining pages in one call.
    const int step = sqlite3_backup_step(backup, -1);
    // Has to run whatever the step returned, because it releases the backup object.
    const int finish = sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE || finish != SQLITE_OK) {
        return StoreStatus::Fail("cannot copy the profile to " + toPath + ": " +
                                 sqlite3_errstr(step != SQLITE_DONE ? step : finish));
    }
    return StoreStatus::Ok();
}

} // namespace

StoreStatus WriteVerifiedCopy(SqlConnection& live, const StoreSecret& secret, const std::string& copyPath,
                              const std::set<std::string>& deleted) {
    const std::string next = copyPath + ".new";
    // An interrupted earlier run can leave this file behind, and the copy must start from a new
    // one.
    RemoveWithJournals(next);
    {
        SqlConnection out;
        StoreStatus status = out.Open(next, true);
        if (status.ok) {
            // No journal and no syncs while it is written: a half-written file is never renamed into place,
            // and the whole file is synced once below, after its check.
            status = out.Exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
        }
        if (status.ok) {
            status = Backup(live.handle(), out.handle(), next);
        }
        if (status.ok) {
            // The backup carries the live file's WAL mark; a rollback copy is one self-contained file.
            status = out.Exec("PRAGMA journal_mode=DELETE;");
        }
        if (!status.ok) {
            out.Close();
            RemoveWithJournals(next);
            return status;
        }
    }
    // Opens the finished file again by its path, after the writing connection has gone out of
    // scope, so the check covers what was actually stored.
    const ProfileCheck check = CheckProfileFile(next, &secret);
    if (check.fault != ProfileFault::None) {
        RemoveWithJournals(next);
        return StoreStatus::Fail("the copy " + next + " does not verify: it " + check.detail);
    }
    // A row deleted behind the store's back must not reach the copy, or the next start could not tell.
    if (const ProfileCheck old = CheckProfileFile(copyPath, &secret); old.fault == ProfileFault::None) {
        // With coins and gems in the old copy and only coins in the new one, the new one is
        // refused unless deleted names gems.
        for (const std::string& key : old.keys) {
            if (!check.keys.contains(key) && !deleted.contains(key)) {
                RemoveWithJournals(next);
                return StoreStatus::Fail("the profile lost the value \"" + key + "\" that the copy holds");
            }
        }
    }
    const std::string dir = std::filesystem::path(copyPath).parent_path().string();
    std::error_code ec;
    // The contents must reach the disk before the rename, or a power loss could leave the final
    // name on an incomplete file.
    if (!SyncPath(next, O_RDONLY)) {
        RemoveWithJournals(next);
        return StoreStatus::Fail("cannot write the copy " + next + " to disk");
    }
    std::filesystem::rename(next, copyPath, ec);
    if (ec) {
        RemoveWithJournals(next);
        return StoreStatus::Fail("cannot rename " + next + " to " + copyPath + ": " + ec.message());
    }
    // Makes the rename itself durable; a path without a directory part means the working
    // directory.
    SyncPath(dir.empty() ? "." : dir, O_RDONLY | O_DIRECTORY);
    return StoreStatus::Ok();
}

StoreStatus CopyDatabase(const std::string& from, const std::string& to) {
    SqlConnection source;
    StoreStatus status = source.Open(from, false, true);
    if (!status.ok) {
        return status;
    }
    SqlConnection target;
    status = target.Open(to, true);
    if (status.ok) {
        status = Backup(source.handle(), target.handle(), to);
    }
    return status;
}

std::string MoveAside(const std::string& path) {
    const std::string aside = AsideName(path);
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    // The journals take the same new base name, so the database set aside keeps its own WAL. They
    // are moved even when the main file is absent, which Recover uses to clear stale ones.
    for (const char* suffix : kJournalSuffixes) {
        std::error_code ignored;
        if (std::filesystem::exists(path + suffix, ignored)) {
            std::filesystem::rename(path + suffix, aside + suffix, ignored);
        }
    }
    return ec ? std::string() : aside;
}

} // namespace engine
