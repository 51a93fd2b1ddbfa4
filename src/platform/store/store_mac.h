#pragma once

#include "platform/store/store_secret.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

/// The HMAC-SHA-256 of one stored value under `secret`: over the key's length, the key, the type byte and
/// the value's bytes, so a value never verifies under another key or as another type.
std::vector<uint8_t> ValueMac(const StoreSecret& secret, std::string_view key, uint8_t type,
                              std::span<const uint8_t> value);

/// True when `mac` is the value's HMAC; compared in constant time.
bool ValueMacMatches(const StoreSecret& secret, std::string_view key, uint8_t type, std::span<const uint8_t> value,
                     std::span<const uint8_t> mac);

/// Appends `v` as four little-endian bytes, so the HMAC input is the same on every machine.
void AppendInt(std::vector<uint8_t>& out, int32_t v);
/// Reads four little-endian bytes.
int32_t ReadInt(const uint8_t* p);

} // namespace engine
