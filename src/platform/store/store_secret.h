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

/// Reads the secret from `ARENA_STORE_KEY`, else from `<dir>/store.key`, creating that file (owner-only,
/// 0600, random bytes) on first run. A key file of the wrong size is kept aside and replaced, with a log
/// line. When no file can be written (`dir` empty or unwritable) the secret is random for this process
/// only, so values still verify until it exits.
StoreSecret LoadStoreSecret(const std::string& dir);

/// Decodes the text of `ARENA_STORE_KEY`: an even number of hex digits gives those bytes, anything else is
/// taken byte for byte.
std::vector<uint8_t> DecodeStoreKey(const std::string& text);

/// A file name beside `path` that does not exist yet: `<path>.corrupt-<YYYYMMDD-HHMMSS>`, with `-N` added
/// when a file of that name is already there.
std::string AsideName(const std::string& path);

} // namespace engine
