#pragma once

#include "platform/store/store_status.h"

#include <string>

namespace engine {

class ProfileDatabase;

/// The process-wide profile: the one database file that the tamper-checked store, the plain preferences and
/// the analytics table share. It opens lazily on first use; main thread only.
class Profile {
public:
    /// Environment variable naming the profile directory (used when no directory was set by a call).
    static constexpr const char* kDirectoryVariable = "ARENA_PROFILE_DIR";

    /// Chooses the profile directory (the command line's `--profile DIR`); an empty path restores the
    /// default. Takes effect at the next open, so call it before first use or after `Close()`.
    static void SetDirectory(std::string dir);
    /// The directory in use: the one set by `SetDirectory`, else `$ARENA_PROFILE_DIR`, else
    /// `$XDG_DATA_HOME/arena`, else `$HOME/.local/share/arena`.
    static std::string Directory();

    /// Opens the database now if it is not open. Ok when the stores use the file (after a corrupt file was
    /// kept aside, `message` names it); failed, with the reason, when they fall back to memory.
    static StoreStatus Open();
    /// Writes the verified copy when anything changed, then closes the database (every write is already
    /// durable); the next use opens it again.
    static void Close();
    static bool IsOpen();
    /// Closes and opens the database again, so its checks run now (the menu start does this before it
    /// reads). A profile in memory is kept as it is.
    static StoreStatus Recheck();

    /// Asks for the verified copy to be written after this frame's work (each match end asks), or at
    /// `Close()` when no frame follows.
    static void RequestVerifiedCopy();
    /// Writes the copy when anything changed and it was asked for or the last one is a few seconds old;
    /// cheap when nothing is due. Called after the frame's work, never from inside it.
    static void CopyWhenDue();

    /// Why this session plays on a profile in memory with the one on disk untouched (a store key that
    /// cannot be read or does not match), with how to mend it; empty when the profile is on disk.
    static std::string KeyProblem();
    /// Writes the database refused since it was opened, and the log line of the first.
    static int FailedWrites();
    static std::string FirstFailedWrite();

    /// The open database, opening it first when needed. Valid until `Close()`; do not store.
    static ProfileDatabase& Database();
};

} // namespace engine
