/*
 * Defines the byte form of stored integers and the HMAC that ties a value to its key and type.
 * `ValueMacMatches` recomputes through `ValueMac` and compares. `AppendInt` also encodes the key
 * length inside the HMAC, so changing its byte order would invalidate every stored HMAC.
 */
#include "platform/store/store_mac.h"

#include <sodium.h>

namespace engine {

void AppendInt(std::vector<uint8_t>& out, int32_t v) {
    const auto u = uint32_t(v);
    // Lowest byte first: 258 becomes 02 01 00 00, and -1 becomes FF FF FF FF.
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(uint8_t(u >> shift));
    }
}

int32_t ReadInt(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// The key's length goes in first so ("ab", "c...") and ("a", "bc...") never share an HMAC input.
std::vector<uint8_t> ValueMac(const StoreSecret& secret, std::string_view key, uint8_t type,
                              std::span<const uint8_t> value) {
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, secret.key.data(), secret.key.size());
    std::vector<uint8_t> header;
    // For the key "ab" the input is 02 00 00 00, 61 62, the type byte, then the value; coming
    // last, the value needs no length of its own.
    AppendInt(header, int32_t(key.size()));
    crypto_auth_hmacsha256_update(&state, header.data(), header.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const uint8_t*>(key.data()), key.size());
    crypto_auth_hmacsha256_update(&state, &type, 1);
    crypto_auth_hmacsha256_update(&state, value.data(), value.size());
    std::vector<uint8_t> mac(crypto_auth_hmacsha256_BYTES);
    crypto_auth_hmacsha256_final(&state, mac.data());
    return mac;
}

bool ValueMacMatches(const StoreSecret& secret, std::string_view key, uint8_t type, std::span<const uint8_t> value,
                     std::span<const uint8_t> mac) {
    // The comparison below reads a full HMAC's length from both buffers, so a shorter `mac` must
    // be turned away first.
    if (mac.size() != crypto_auth_hmacsha256_BYTES) {
        return false;
    }
    const std::vector<uint8_t> expected = ValueMac(secret, key, type, value);
    return sodium_memcmp(expected.data(), mac.data(), expected.size()) == 0;
}

} // namespace engine
