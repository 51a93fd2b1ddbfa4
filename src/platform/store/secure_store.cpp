/*
 * Turns integers, strings and integer arrays into bytes and keeps each as one row of the `secure`
 * table, together with its type and an HMAC. Setters encode and go through `Put`; getters go
 * through `FetchOfType`, which filters by type but does not look at the HMAC. Only the `Verify...`
 * calls recompute it, so a value from a getter says nothing about whether it would verify. No
 * state lives here: the connection and the secret come from `Profile::Database()` on each call.
 */
#include "platform/store/secure_store.h"

#include "platform/store/profile.h"
#include "platform/store/profile_database.h"
#include "platform/store/store_mac.h"

#include <optional>

namespace engine {
namespace {

using Bytes = std::vector<uint8_t>;

struct StoredValue {
    SecureStore::Type type;
    Bytes value;
    Bytes mac;
};

bool Put(const std::string& key, SecureStore::Type type, const Bytes& value) {
    ProfileDatabase& db = Profile::Database();
    // Covers exactly the key, type and bytes bound below; encoding any of them differently would
    // make rows already stored fail `Verify`.
    const Bytes mac = ValueMac(db.secret(), key, uint8_t(type), value);
    SqlStatement s = db.Statement("INSERT OR REPLACE INTO secure (key, type, value, mac) VALUES (?1, ?2, ?3, ?4)");
    s.Bind(1, key).Bind(2, int64_t(type)).BindBlob(3, value).BindBlob(4, mac);
    return db.Write(s, "writing " + key);
}

std::optional<StoredValue> Fetch(const std::string& key) {
    return Profile::Database().ReadKey(
        "SELECT type, value, mac FROM secure WHERE key = ?1", key, "reading " + key, [](const SqlStatement& s) {
            return StoredValue{SecureStore::Type(s.ColumnInt(0)), s.ColumnBlob(1), s.ColumnBlob(2)};
        });
}

// An absent row, a failed read and a row of another type all come back as none, which the getters
// turn into `def`.
std::optional<Bytes> FetchOfType(const std::string& key, SecureStore::Type type) {
    std::optional<StoredValue> stored = Fetch(key);
    if (!stored || stored->type != type) {
        return std::nullopt;
    }
    return std::move(stored->value);
}

bool Verify(const std::string& key, SecureStore::Type type) {
    const std::optional<StoredValue> stored = Fetch(key);
    return stored && stored->type == type &&
           ValueMacMatches(Profile::Database().secret(), key, uint8_t(type), stored->value, stored->mac);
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
    // Four bytes per element, with no count stored: three integers make 12 bytes. An empty array
    // is still written as a row, so `HasKey` finds it.
    bytes.reserve(value.size() * 4);
    for (int32_t v : value) {
        AppendInt(bytes, v);
    }
    return Put(key, Type::IntArray, bytes);
}

int32_t SecureStore::GetInt(const std::string& key, int32_t def) {
    const std::optional<Bytes> bytes = FetchOfType(key, Type::Int);
    // `ReadInt` reads four bytes whatever it is given, so the length has to be checked first.
    return bytes && bytes->size() == 4 ? ReadInt(bytes->data()) : def;
}

std::string SecureStore::GetString(const std::string& key, std::string def) {
    const std::optional<Bytes> bytes = FetchOfType(key, Type::String);
    return bytes ? std::string(bytes->begin(), bytes->end()) : def;
}

std::vector<int32_t> SecureStore::GetIntArray(const std::string& key, std::vector<int32_t> def) {
    const std::optional<Bytes> bytes = FetchOfType(key, Type::IntArray);
    // A blob of 10 bytes yields `def` and one of 8 yields two integers; an empty blob passes and
    // yields an empty array, not `def`.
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
    if (!db.Write(s, "deleting " + key)) {
        return false;
    }
    // Noted only once the delete has landed, because after a refused one the row is still there
    // and the next copy must hold it.
    db.NoteDeleted(key);
    return true;
}

} // namespace engine
