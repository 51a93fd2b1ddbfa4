#include "platform/store/secure_store.h"

#include "platform/store/profile.h"
#include "platform/store/profile_database.h"

#include <sodium.h>

#include <optional>

namespace engine {
namespace {

using Bytes = std::vector<uint8_t>;

struct StoredValue {
    SecureStore::Type type;
    Bytes value;
    Bytes mac;
};

// Integers are kept as little-endian bytes so the HMAC input is the same on every machine.
void AppendInt(Bytes& out, int32_t v) {
    const auto u = uint32_t(v);
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(uint8_t(u >> shift));
    }
}

int32_t ReadInt(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// The key's length goes in first so ("ab", "c...") and ("a", "bc...") never share an HMAC input.
Bytes Mac(const std::string& key, SecureStore::Type type, const Bytes& value) {
    const StoreSecret& secret = Profile::Database().secret();
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, secret.key.data(), secret.key.size());
    Bytes header;
    AppendInt(header, int32_t(key.size()));
    crypto_auth_hmacsha256_update(&state, header.data(), header.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const uint8_t*>(key.data()), key.size());
    const auto typeByte = uint8_t(type);
    crypto_auth_hmacsha256_update(&state, &typeByte, 1);
    crypto_auth_hmacsha256_update(&state, value.data(), value.size());
    Bytes mac(crypto_auth_hmacsha256_BYTES);
    crypto_auth_hmacsha256_final(&state, mac.data());
    return mac;
}

bool Put(const std::string& key, SecureStore::Type type, const Bytes& value) {
    ProfileDatabase& db = Profile::Database();
    const Bytes mac = Mac(key, type, value);
    SqlStatement s = db.Statement("INSERT OR REPLACE INTO secure (key, type, value, mac) VALUES (?1, ?2, ?3, ?4)");
    s.Bind(1, key).Bind(2, int64_t(type)).BindBlob(3, value).BindBlob(4, mac);
    if (!s.Done()) {
        db.ReportFailure("writing " + key, s);
        return false;
    }
    return true;
}

std::optional<StoredValue> Fetch(const std::string& key) {
    ProfileDatabase& db = Profile::Database();
    SqlStatement s = db.Statement("SELECT type, value, mac FROM secure WHERE key = ?1");
    s.Bind(1, key);
    if (!s.Row()) {
        if (s.failed()) {
            db.ReportFailure("reading " + key, s);
        }
        return std::nullopt;
    }
    return StoredValue{SecureStore::Type(s.ColumnInt(0)), s.ColumnBlob(1), s.ColumnBlob(2)};
}

std::optional<Bytes> FetchOfType(const std::string& key, SecureStore::Type type) {
    std::optional<StoredValue> stored = Fetch(key);
    if (!stored || stored->type != type) {
        return std::nullopt;
    }
    return std::move(stored->value);
}

bool Verify(const std::string& key, SecureStore::Type type) {
    const std::optional<StoredValue> stored = Fetch(key);
    if (!stored || stored->type != type || stored->mac.size() != crypto_auth_hmacsha256_BYTES) {
        return false;
    }
    const Bytes expected = Mac(key, type, stored->value);
    return sodium_memcmp(expected.data(), stored->mac.data(), expected.size()) == 0;
}

} // namespace

bool SecureStore::SetInt(const std::string& key, int32_t value) {
    Bytes bytes;
    AppendInt(bytes, value);
    return Put(key, Type::Int, bytes);
}

bool SecureStore::SetString(const std::string& key, const std::string& value) {
    return Put(key, Type::String, Bytes(value.begin(), value.end()));
}

bool SecureStore::SetIntArray(const std::string& key, const std::vector<int32_t>& value) {
    Bytes bytes;
    bytes.reserve(value.size() * 4);
    for (int32_t v : value) {
        AppendInt(bytes, v);
    }
    return Put(key, Type::IntArray, bytes);
}

int32_t SecureStore::GetInt(const std::string& key, int32_t def) {
    const std::optional<Bytes> bytes = FetchOfType(key, Type::Int);
    return bytes && bytes->size() == 4 ? ReadInt(bytes->data()) : def;
}

std::string SecureStore::GetString(const std::string& key, std::string def) {
    const std::optional<Bytes> bytes = FetchOfType(key, Type::String);
    return bytes ? std::string(bytes->begin(), bytes->end()) : def;
}

std::vector<int32_t> SecureStore::GetIntArray(const std::string& key, std::vector<int32_t> def) {
    const std::optional<Bytes> bytes = FetchOfType(key, Type::IntArray);
    if (!bytes || bytes->size() % 4 != 0) {
        return def;
    }
    std::vector<int32_t> values(bytes->size() / 4);
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = ReadInt(bytes->data() + 4 * i);
    }
    return values;
}

bool SecureStore::VerifyInt(const std::string& key) {
    return Verify(key, Type::Int);
}
bool SecureStore::VerifyString(const std::string& key) {
    return Verify(key, Type::String);
}
bool SecureStore::VerifyIntArray(const std::string& key) {
    return Verify(key, Type::IntArray);
}

bool SecureStore::HasKey(const std::string& key) {
    return Fetch(key).has_value();
}

bool SecureStore::DeleteKey(const std::string& key) {
    ProfileDatabase& db = Profile::Database();
    SqlStatement s = db.Statement("DELETE FROM secure WHERE key = ?1");
    s.Bind(1, key);
    if (!s.Done()) {
        db.ReportFailure("deleting " + key, s);
        return false;
    }
    return true;
}

} // namespace engine
