#pragma once

#include "server/room_directory.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server::cluster {

/// What a node says of itself in the directory.
struct NodeRecord {
    std::string node;
    std::string host;
    uint16_t port = 0;
    size_t rooms = 0, peers = 0, maxRooms = 0, maxPeers = 0;
    double cpu = 0.0;    ///< share of one core, percent, over the last beat
    uint64_t beatMs = 0; ///< wall clock of the last renewal
};

/// A room of the directory with the node that holds it.
struct NodeRoom {
    std::string node;
    RoomRecord room;
};

/// A change one node announces to the others on the directory's channel.
struct DirectoryNews {
    enum class Kind { Room, Gone };
    Kind kind = Kind::Room;
    NodeRoom room; ///< Gone: only the node and the room's name
};

/// Every key of the directory starts with "arena:"; nothing else in the database is read.
namespace keys {
inline constexpr std::string_view kChannel = "arena:directory";
inline constexpr std::string_view kNodePrefix = "arena:node:";
inline constexpr std::string_view kClaimPrefix = "arena:claim:";
inline constexpr std::string_view kRoomPrefix = "arena:room:";
std::string Node(const std::string& node);
std::string Claim(const std::string& room);
std::string Room(const std::string& node, const std::string& room);
} // namespace keys

std::string ToJson(const NodeRecord& node);
std::string ToJson(const NodeRoom& room);
std::string ToJson(const DirectoryNews& news);
/// Each parser refuses anything but what ToJson writes, with the reason in `why`. A room must also survive the
/// wire format's bounds, so a bad entry can never reach a client.
std::optional<NodeRecord> ParseNode(std::string_view json, std::string& why);
std::optional<NodeRoom> ParseRoom(std::string_view json, std::string& why);
std::optional<DirectoryNews> ParseNews(std::string_view json, std::string& why);

} // namespace server::cluster
