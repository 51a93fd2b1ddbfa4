#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace net {

/// A position on the wire: three float32, x, y, z.
struct Position {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    bool operator==(const Position&) const = default;
};

/// A rotation on the wire: a unit quaternion, four float32, x, y, z, w.
struct Rotation {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
    bool operator==(const Rotation&) const = default;
};

/// A value carried by a remote call or by instantiation data. The alternatives are in tag order.
using Value = std::variant<bool, int32_t, float, std::string, Position, Rotation, std::vector<int32_t>>;

/// The type of a value, as the message policy names it.
enum class ValueType : uint8_t { Bool = 1, Int, Float, String, Position, Rotation, IntArray };

inline ValueType TypeOf(const Value& value) {
    return ValueType(value.index() + 1);
}

/// "bool", "int", "float", "string", "position", "rotation", "int[]".
const char* ToString(ValueType type);
/// The type named by `name`, or false when there is none.
bool ParseValueType(std::string_view name, ValueType& out);

} // namespace net
