/*
 * Converts node records, rooms and room news to the JSON kept in the directory and back, and
 * builds the Redis keys. Writing and reading mirror each other field by field, so a name changed
 * on one side must change on the other. RoomJson and ParseRoomJson serve both a stored room and
 * the room inside a news message. Readers report bad input by throwing; Parse turns that into an
 * empty result and a reason, so callers of the public functions see no exception from bad text.
 */
#include "server/cluster/directory_records.h"

#include "platform/net/wire/wire_limits.h"
#include "server/cluster/cluster_config.h"

#include <nlohmann/json.hpp>

namespace server::cluster {
namespace {

using nlohmann::json;

json ValueJson(const net::Value& value) {
    // The type is stored beside the value because JSON alone cannot tell an Int from a Float
    // holding a whole number, or a Position from another array of three numbers.
    json v = {{"type", net::ToString(net::TypeOf(value))}};
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, net::Position>) {
                // Structs become plain arrays, and ParseValue reads them back by index, so the
                // order x, y, z, w is part of the format.
                v["value"] = {x.x, x.y, x.z};
            } else if constexpr (std::is_same_v<T, net::Rotation>) {
                v["value"] = {x.x, x.y, x.z, x.w};
            } else {
                v["value"] = x;
            }
        },
        value);
    return v;
}

net::Value ParseValue(const json& v) {
    net::ValueType type{};
    if (!net::ParseValueType(v.at("type").get<std::string>(), type)) {
        throw std::runtime_error("unknown value type");
    }
    // `at` throws on a missing key and `get` on a value of the wrong JSON kind; both end up in
    // Parse as a refusal.
    const json& x = v.at("value");
    switch (type) {
    case net::ValueType::Bool:
        return x.get<bool>();
    case net::ValueType::Int:
        return x.get<int32_t>();
    case net::ValueType::Float:
        return x.get<float>();
    case net::ValueType::String:
        return x.get<std::string>();
    case net::ValueType::Position: {
        // An array with fewer than three numbers throws here instead of leaving a coordinate
        // unset.
        const auto p = x.get<std::array<float, 3>>();
        return net::Position{p[0], p[1], p[2]};
    }
    case net::ValueType::Rotation: {
        const auto r = x.get<std::array<float, 4>>();
        return net::Rotation{r[0], r[1], r[2], r[3]};
    }
    case net::ValueType::IntArray:
        return x.get<std::vector<int32_t>>();
    }
    throw std::runtime_error("unknown value type");
}

json RoomJson(const NodeRoom& r) {
    // Starts as an array so that a room without properties is written as [] and not as null.
    json props = json::array();
    for (const net::RoomProperty& p : r.room.entry.properties) {
        props.push_back({{"key", p.key}, {"value", ValueJson(p.value)}});
    }
    return {{"node", r.node},
            {"name", r.room.entry.name},
            {"players", r.room.entry.players},
            {"maxPlayers", r.room.entry.maxPlayers},
            {"open", r.room.open},
            {"properties", props}};
}

// nlohmann casts numbers to narrow types without a check; the directory is outside input, so it is checked here.
template <class T> T Bounded(const json& j, const char* key, uint64_t max) {
    // Read wide first and narrowed only after the check: 260 players would otherwise turn into 4
    // in a uint8_t. A negative number wraps to a huge one and is refused as well. `max` must fit
    // in T.
    const uint64_t n = j.at(key).get<uint64_t>();
    if (n > max) {
        throw std::runtime_error(std::string(key) + " " + std::to_string(n) + " out of range");
    }
    return T(n);
}

NodeRoom ParseRoomJson(const json& j) {
    NodeRoom r;
    r.node = j.at("node").get<std::string>();
    // The name must pass before it is used to find the node or to build keys from it.
    if (!ValidNodeName(r.node)) {
        throw std::runtime_error("bad node name");
    }
    r.room.entry.name = j.at("name").get<std::string>();
    r.room.entry.players = Bounded<uint8_t>(j, "players", net::kMaxRoomPlayers);
    r.room.entry.maxPlayers = Bounded<uint8_t>(j, "maxPlayers", net::kMaxRoomPlayers);
    r.room.open = j.at("open").get<bool>();
    for (const json& p : j.at("properties")) {
        r.room.entry.properties.push_back(
            net::RoomProperty{p.at("key").get<std::string>(), ParseValue(p.at("value")), true});
    }
    // The lobby entry goes to clients as it is: it must be one the wire format takes.
    const net::Decoded decoded = net::Decode(net::Encode(r.room.entry));
    // A full room passes, such as 4 players of 4; 5 of 4 does not, though each number alone is
    // within Bounded's limit.
    if (!decoded.message || r.room.entry.players > r.room.entry.maxPlayers) {
        throw std::runtime_error(decoded.error ? decoded.error : "more players than its limit");
    }
    return r;
}

// The result type follows from what `read` returns; the json{} in decltype is never evaluated.
// `why` is written only on failure, so callers look at the optional first.
template <class F>
auto Parse(std::string_view text, std::string& why, F&& read) -> std::optional<decltype(read(json{}))> {
    try {
        return read(json::parse(text));
    } catch (const std::exception& e) {
        why = e.what();
        return std::nullopt;
    }
}

} // namespace

namespace keys {
std::string Node(const std::string& node) {
    return std::string(kNodePrefix) + node;
}
std::string Claim(const std::string& room) {
    return std::string(kClaimPrefix) + room;
}
std::string Room(const std::string& node, const std::string& room) {
    // A valid node name has no ':', so the first colon after the prefix ends the node even when
    // the room's name contains one: node "a-1" and room "x:y" give "a-1:x:y".
    return std::string(kRoomPrefix) + node + ":" + room;
}
} // namespace keys

std::string ToJson(const NodeRecord& n) {
    // "beat" holds beatMs, the one field here whose JSON name differs from the member's.
    return json{{"node", n.node},         {"host", n.host},   {"port", n.port},
                {"rooms", n.rooms},       {"peers", n.peers}, {"maxRooms", n.maxRooms},
                {"maxPeers", n.maxPeers}, {"cpu", n.cpu},     {"beat", n.beatMs}}
        .dump();
}

std::string ToJson(const NodeRoom& room) {
    return RoomJson(room).dump();
}

std::string ToJson(const DirectoryNews& news) {
    // A room that is gone is named by its node and name at the top level, without a room body;
    // ParseNews reads the two shapes apart by "op".
    if (news.kind == DirectoryNews::Kind::Gone) {
        return json{{"op", "gone"}, {"node", news.room.node}, {"name", news.room.room.entry.name}}.dump();
    }
    return json{{"op", "room"}, {"room", RoomJson(news.room)}}.dump();
}

std::optional<NodeRecord> ParseNode(std::string_view text, std::string& why) {
    return Parse(text, why, [](const json& j) {
        NodeRecord n;
        n.node = j.at("node").get<std::string>();
        n.host = j.at("host").get<std::string>();
        n.port = Bounded<uint16_t>(j, "port", 65535);
        n.rooms = j.at("rooms").get<size_t>();
        n.peers = j.at("peers").get<size_t>();
        n.maxRooms = j.at("maxRooms").get<size_t>();
        n.maxPeers = j.at("maxPeers").get<size_t>();
        n.cpu = j.at("cpu").get<double>();
        n.beatMs = j.at("beat").get<uint64_t>();
        // Host and port are handed to clients in redirects, so a record that gives no usable
        // address is refused whole. Port 0 needs its own test because Bounded checks only the
        // upper end.
        if (!ValidNodeName(n.node) || n.host.empty() || n.host.size() > net::kMaxHostBytes || n.port == 0) {
            throw std::runtime_error("bad node name, host or port");
        }
        return n;
    });
}

std::optional<NodeRoom> ParseRoom(std::string_view text, std::string& why) {
    return Parse(text, why, [](const json& j) { return ParseRoomJson(j); });
}

std::optional<DirectoryNews> ParseNews(std::string_view text, std::string& why) {
    return Parse(text, why, [](const json& j) {
        DirectoryNews news;
        const std::string op = j.at("op").get<std::string>();
        // This branch leaves `kind` at its default; only "gone" sets it.
        if (op == "room") {
            news.room = ParseRoomJson(j.at("room"));
        } else if (op == "gone") {
            news.kind = DirectoryNews::Kind::Gone;
            news.room.node = j.at("node").get<std::string>();
            news.room.room.entry.name = j.at("name").get<std::string>();
        } else {
            // An unknown op refuses the message, so a new kind of news must be added here as well
            // as in ToJson.
            throw std::runtime_error("unknown op \"" + op + "\"");
        }
        return news;
    });
}

} // namespace server::cluster
