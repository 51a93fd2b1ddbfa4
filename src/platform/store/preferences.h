#pragma once

#include <cstdint>
#include <string>

namespace engine {

/// The plain preferences: integer settings under string keys with no integrity check, kept in the profile
/// database beside the tamper-checked store. Every write is one durable transaction. Main thread only.
class Preferences {
public:
    /// The stored value, or `def` when the key is absent or cannot be read.
    static int32_t GetInt(const std::string& key, int32_t def = 0);
    /// False (with a log line) when the database refused the write.
    static bool SetInt(const std::string& key, int32_t value);
    static bool HasKey(const std::string& key);
    static bool DeleteKey(const std::string& key);
};

} // namespace engine
