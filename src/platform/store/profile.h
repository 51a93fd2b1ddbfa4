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
    /// Closes the database (every write is already durable); the next use opens it again.
    static void Close();
    static bool IsOpen();

    /// The open database, opening it first when needed. Valid until `Close()`; do not store.
    static ProfileDatabase& Database();
};

} // namespace engine
