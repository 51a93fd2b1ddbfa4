/*
 * Converts values between the game's variant and the wire's in both directions, singly or as a
 * list that keeps its order and length. The list forms call the single forms, which hand vectors
 * and rotations to the inline overloads in the header.
 */
#include "platform/net/network_values.h"

namespace engine {

net::Value ToWire(const NetValue& value) {
    return std::visit(
        [](const auto& v) -> net::Value {
            using T = std::decay_t<decltype(v)>;
            // These two alternatives need a field-by-field conversion; the others go into the
            // target variant as they are.
            if constexpr (std::is_same_v<T, Vec3> || std::is_same_v<T, Quat>) {
                return ToWire(v);
            } else {
                return v;
            }
        },
        value);
}

NetValue FromWire(const net::Value& value) {
    return std::visit(
        [](const auto& v) -> NetValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, net::Position> || std::is_same_v<T, net::Rotation>) {
                return FromWire(v);
            } else {
                return v;
            }
        },
        value);
}

std::vector<net::Value> ToWire(std::span<const NetValue> values) {
    std::vector<net::Value> out;
    out.reserve(values.size());
    for (const NetValue& v : values) {
        out.push_back(ToWire(v));
    }
    return out;
}

std::vector<NetValue> FromWire(const std::vector<net::Value>& values) {
    std::vector<NetValue> out;
    out.reserve(values.size());
    for (const net::Value& v : values) {
        out.push_back(FromWire(v));
    }
    return out;
}

} // namespace engine
