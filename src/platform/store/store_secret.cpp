/*
 * Supplies the key under which stored values are authenticated. `ReadStoreSecret` looks for an
 * existing one, the environment variable before the key file, and reports what it found without
 * changing anything on disk. `CreateStoreSecret` writes a new key file or adopts one that another
 * process has just made, while `SessionSecret` draws a key that is never written. Both of these
 * start libsodium before any random bytes are drawn.
 */
#include "platform/store/store_secret.h"

#include "platform/core/assert.h"
#include "platform/core/log.h"

#include <sodium.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// Gives 0 to 15, or -1 for a character that is not a hex digit; 'F' is lowered to 'f' and gives
// 15. The cast to `unsigned char` matters because `tolower` is undefined for negative values.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = char(std::tolower(static_cast<unsigned char>(c)));
    return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
}

std::vector<uint8_t> RandomKey() {
    std::vector<uint8_t> key(kStoreKeyBytes);
    randombytes_buf(key.data(), key.size());
    return key;
}

// 0 with the file's bytes (at most one more than a key, enough to tell a wrong size), else the errno.
int ReadKeyFile(const std::string& path, std::vector<uint8_t>& key) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    key.assign(kStoreKeyBytes + 1, 0);
    const ssize_t n = ::read(fd, key.data(), key.size());
    // Saved before `close`, which may overwrite `errno`.
    const int error = n < 0 ? errno : 0;
    ::close(fd);
    // Shrinks to what was really read, so callers can judge the file by `key.size()`; an empty
    // file gives size 0 and no error.
    key.resize(n < 0 ? 0 : size_t(n));
    return error;
}

// O_EXCL so two processes starting at once never overwrite each other's key.
bool CreateKeyFile(const std::string& path, const std::vector<uint8_t>& key) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    // The mode given to `open` is narrowed by the process umask; this sets it to exactly 0600.
    bool ok = ::fchmod(fd, 0600) == 0;
    // A short write counts as failure, and the key must reach the disk before values depend on it.
    ok = ok && ::write(fd, key.data(), key.size()) == ssize_t(key.size());
    ok = ok && ::fsync(fd) == 0;
    ::close(fd);
    // Removes the partial file, which would otherwise be found as a key of the wrong size and
    // block the next exclusive create.
    if (!ok) {
        ::unlink(path.c_str());
    }
    return ok;
}

} // namespace

std::vector<uint8_t> DecodeStoreKey(const std::string& text) {
    // Text counts as hex only when every character is a hex digit and the length is even: "beef"
    // gives the two bytes BE EF, while "abc" gives its three characters as they are. The resulting
    // length is left to the caller.
    bool hex = !text.empty() && text.size() % 2 == 0;
    for (char c : text) {
        hex = hex && HexDigit(c) >= 0;
    }
    if (!hex) {
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    std::vector<uint8_t> key(text.size() / 2);
    for (size_t i = 0; i < key.size(); ++i) {
        key[i] = uint8_t(HexDigit(text[2 * i]) * 16 + HexDigit(text[2 * i + 1]));
    }
    return key;
}

// Only picks a free name; the caller does the renaming. The stamp is local time to the second, so
// a second file set aside within that second gets "-1" and a third "-2". If the existence check
// itself fails, the name at hand is returned.
std::string AsideName(const std::string& path) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".corrupt-" + stamp;
    std::string name = base;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(name, ec); ++n) {
        name = base + "-" + std::to_string(n);
    }
    return name;
}

SecretRead ReadStoreSecret(const std::string& dir) {
    SecretRead read;
    // A variable that is set but empty counts as unset. The size check further down applies to the
    // key file alone.
    if (const char* env = std::getenv(kStoreKeyVariable); env && *env) {
        read.state = SecretState::Ok;
        read.secret = {DecodeStoreKey(env), kStoreKeyVariable};
        read.path = kStoreKeyVariable;
        return read;
    }
    read.path = dir + "/" + kStoreKeyFile;
    std::vector<uint8_t> key;
    const int error = ReadKeyFile(read.path, key);
    // Kept apart from other errors so the caller can tell a key that does not exist from one that
    // exists but cannot be read.
    if (error == ENOENT) {
        read.state = SecretState::Missing;
        read.problem = "store key file " + read.path + " is missing";
    } else if (error != 0) {
        read.state = SecretState::Unreadable;
        read.problem = "store key file " + read.path + " cannot be read (" + std::strerror(error) + ")";
    } else if (key.size() != kStoreKeyBytes) {
        read.state = SecretState::WrongSize;
        read.problem = "store key file " + read.path + " holds " + std::to_string(key.size()) + " bytes instead of " +
                       std::to_string(kStoreKeyBytes);
    } else {
        read.state = SecretState::Ok;
        read.secret = {std::move(key), read.path};
    }
    return read;
}

StoreSecret CreateStoreSecret(const std::string& dir, std::string& problem) {
    // Safe to call more than once; below zero means no usable random source, which randombytes_buf cannot survive.
    ENGINE_ASSERT(sodium_init() >= 0, "libsodium could not start");
    const std::string path = dir + "/" + kStoreKeyFile;
    std::vector<uint8_t> old;
    // Moves only a readable file of the wrong size. One of the right size stays, the exclusive
    // create below then fails, and the existing key is adopted.
    if (ReadKeyFile(path, old) == 0 && old.size() != kStoreKeyBytes) {
        const std::string aside = AsideName(path);
        std::error_code ec;
        std::filesystem::rename(path, aside, ec);
        Log::Line("store key file " + path + " holds " + std::to_string(old.size()) + " bytes instead of " +
                  std::to_string(kStoreKeyBytes) + " and the profile holds no values yet; kept it as " + aside +
                  " and made a new one");
    }
    std::vector<uint8_t> key = RandomKey();
    if (CreateKeyFile(path, key)) {
        return {key, path};
    }
    // Taken before the second read, which can overwrite `errno`.
    const int error = errno;
    // Another process may have created it between our read and our create.
    std::vector<uint8_t> theirs;
    // Adopts the other process's key only once it is complete, so both end up with the same one.
    if (ReadKeyFile(path, theirs) == 0 && theirs.size() == kStoreKeyBytes) {
        return {theirs, path};
    }
    problem = "cannot create store key file " + path + ": " + std::strerror(error);
    // An empty secret together with a filled `problem` signals failure; on success `problem` is
    // left as it was.
    return {};
}

// Values authenticated with this key cannot be verified after the process ends, as no copy of it
// is stored here.
StoreSecret SessionSecret() {
    ENGINE_ASSERT(sodium_init() >= 0, "libsodium could not start");
    return {RandomKey(), "a key for this session only"};
}

} // namespace engine
