#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Name of the environment variable that supplies the store's secret (hex digits, or any other text taken
/// as raw bytes). When it is set no key file is read or written.
inline constexpr const char* kStoreKeyVariable = "ARENA_STORE_KEY";
/// Name of the key file beside the profile database.
inline constexpr const char* kStoreKeyFile = "store.key";
/// Length in bytes of a generated secret.
inline constexpr size_t kStoreKeyBytes = 32;

/// The secret mixed into every value's HMAC and where it came from (for log lines).
struct StoreSecret {
    std::vector<uint8_t> key;
    std::string source;
};

/// What reading the secret found. Reading never makes or changes a key file.
enum class SecretState {
    Ok,         ///< from `ARENA_STORE_KEY` or a key file of the right size
    Missing,    ///< no variable and no key file
    Unreadable, ///< the key file is there but cannot be read (permissions, I/O)
    WrongSize,  ///< the key file holds the wrong number of bytes
};

struct SecretRead {
    SecretState state = SecretState::Missing;
    StoreSecret secret;  ///< set when `state` is Ok
    std::string path;    ///< the key file, or the variable's name
    std::string problem; ///< why it is not Ok, naming the file
};

/// Reads the secret from `ARENA_STORE_KEY`, else from `<dir>/store.key`.
SecretRead ReadStoreSecret(const std::string& dir);

/// Makes `<dir>/store.key` (owner-only, 0600, random bytes), first keeping a key file of the wrong size
/// aside. When another process made one at the same moment, that one is used. Empty `source` and the
/// reason in `problem` when no file can be written.
StoreSecret CreateStoreSecret(const std::string& dir, std::string& problem);

/// A random secret for a profile that lives in memory for this process only.
StoreSecret SessionSecret();

/// Decodes the text of `ARENA_STORE_KEY`: an even number of hex digits gives those bytes, anything else is
/// taken byte for byte.
std::vector<uint8_t> DecodeStoreKey(const std::string& text);

/// A file name beside `path` that does not exist yet: `<path>.corrupt-<YYYYMMDD-HHMMSS>`, with `-N` added
/// when a file of that name is already there.
std::string AsideName(const std::string& path);

} // namespace engine
