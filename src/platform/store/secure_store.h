#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// The tamper-checked key-value store of the profile: 32-bit integers, strings and integer arrays under
/// string keys, each value stored with an HMAC-SHA-256 over its key, type and bytes under the profile's
/// secret. Reads return what is stored without checking; `Verify...` tells whether a value of that type is
/// present and untouched. Every write is one durable transaction. Main thread only.
class SecureStore {
public:
    /// Kinds of stored values; part of what the HMAC covers, so a value never verifies as another type.
    enum class Type : uint8_t { Int = 1, String = 2, IntArray = 3 };

    /// Writes the value under `key`, replacing any value of any type. False (with a log line) when the
    /// database refused the write; the old value then stays.
    static bool SetInt(const std::string& key, int32_t value);
    static bool SetString(const std::string& key, const std::string& value);
    static bool SetIntArray(const std::string& key, const std::vector<int32_t>& value);

    /// The stored value, unchecked; `def` when the key is absent, holds another type or cannot be read.
    static int32_t GetInt(const std::string& key, int32_t def = 0);
    static std::string GetString(const std::string& key, std::string def = {});
    static std::vector<int32_t> GetIntArray(const std::string& key, std::vector<int32_t> def = {});

    /// True only when a value of that type is stored under `key` and its HMAC checks.
    static bool VerifyInt(const std::string& key);
    static bool VerifyString(const std::string& key);
    static bool VerifyIntArray(const std::string& key);

    /// True when any value is stored under `key`, checked or not.
    static bool HasKey(const std::string& key);
    /// Removes the value under `key`; false only when the database refused.
    static bool DeleteKey(const std::string& key);
};

} // namespace engine
