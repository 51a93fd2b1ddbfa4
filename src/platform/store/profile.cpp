/*
 * Owns the one profile database of the process. Database opens it on demand and Close writes the
 * verified copy before dropping it, while the copy requests and status queries act only on an open
 * database and never open one. The directory is resolved at each open, so a new one has no effect
 * until the current database is closed.
 */
#include "platform/store/profile.h"

#include "platform/store/profile_database.h"

#include <cstdlib>
#include <memory>

namespace engine {
namespace {

struct ProfileState {
    std::string directory;
    std::unique_ptr<ProfileDatabase> database;
};

ProfileState& State() {
    static ProfileState state;
    return state;
}

std::string FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace

void Profile::SetDirectory(std::string dir) {
    State().directory = std::move(dir);
}

// Empty variables count as unset. With only HOME=/home/player set the result is
// /home/player/.local/share/arena; with none set it is .arena under the working directory.
std::string Profile::Directory() {
    if (!State().directory.empty()) {
        return State().directory;
    }
    if (std::string dir = FromEnvironment(kDirectoryVariable); !dir.empty()) {
        return dir;
    }
    if (std::string xdg = FromEnvironment("XDG_DATA_HOME"); !xdg.empty()) {
        return xdg + "/arena";
    }
    if (std::string home = FromEnvironment("HOME"); !home.empty()) {
        return home + "/.local/share/arena";
    }
    return ".arena";
}

StoreStatus Profile::Open() {
    ProfileState& s = State();
    if (s.database) {
        return StoreStatus::Ok();
    }
    StoreStatus status;
    s.database = ProfileDatabase::Open(Directory(), status);
    return status;
}

void Profile::Close() {
    if (State().database) {
        // Must come before the reset, because the copy is made from the open connection.
        State().database->KeepVerifiedCopy();
    }
    State().database.reset();
}

StoreStatus Profile::Recheck() {
    // Reopening would discard the values held in memory, so the profile stays and the reason is
    // returned again.
    if (IsOpen() && Database().inMemory()) {
        const std::string why = Database().keyProblem();
        return StoreStatus::Fail(why.empty() ? "the profile of this session is in memory" : why);
    }
    Close();
    return Open();
}

void Profile::RequestVerifiedCopy() {
    if (IsOpen()) {
        Database().RequestVerifiedCopy();
    }
}

void Profile::CopyWhenDue() {
    if (IsOpen()) {
        Database().CopyWhenDue();
    }
}

std::string Profile::KeyProblem() {
    return IsOpen() ? Database().keyProblem() : std::string();
}

int Profile::FailedWrites() {
    return IsOpen() ? Database().failedWrites() : 0;
}

std::string Profile::FirstFailedWrite() {
    return IsOpen() ? Database().firstFailedWrite() : std::string();
}

bool Profile::IsOpen() {
    return State().database != nullptr;
}

ProfileDatabase& Profile::Database() {
    if (!State().database) {
        // Open stores a database even when it reports failure, since ProfileDatabase::Open falls
        // back to memory; the dereference below relies on that.
        Open();
    }
    return *State().database;
}

} // namespace engine
