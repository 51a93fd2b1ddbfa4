#pragma once

#include "platform/net/network.h"
#include "platform/net/wire/wire_value.h"

#include <vector>

namespace engine {

/// The game's values and the wire's are the same seven types; these convert one list to the other.
net::Value ToWire(const NetValue& value);
NetValue FromWire(const net::Value& value);
std::vector<net::Value> ToWire(std::span<const NetValue> values);
std::vector<NetValue> FromWire(const std::vector<net::Value>& values);

inline net::Position ToWire(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline net::Rotation ToWire(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vec3 FromWire(net::Position p) {
    return {p.x, p.y, p.z};
}
inline Quat FromWire(net::Rotation r) {
    return Quat(r.w, r.x, r.y, r.z);
}

} // namespace engine
