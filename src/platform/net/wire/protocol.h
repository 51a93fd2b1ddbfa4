#pragma once

#include "platform/net/wire/wire_value.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace net {

/// First byte of every message. A service refuses a client whose messages carry another version.
inline constexpr uint8_t kProtocolVersion = 2;

/// Second byte of every message. Client-to-service types are below 64, service-to-client types from 64.
enum class MsgType : uint8_t {
    Hello = 1,
    CreateRoom,
    JoinRoom,
    LeaveRoom,
    SetRoomOpen,
    Call,
    Instantiate,
    Destroy,
    Pose,
    Ping,
    TicketJoin,

    Welcome = 64,
    Refused,
    LobbyRoom,
    LobbyRoomGone,
    LobbyJoined,
    RoomFailed,
    Joined,
    Left,
    PeerEntered,
    PeerLeft,
    MasterChanged,
    CallRelay,
    InstantiateRelay,
    DestroyRelay,
    PoseRelay,
    Pong,
    Redirect,
};

/// Who a remote call goes to.
enum class Target : uint8_t { Others = 0, Master = 1, All = 2, Actor = 3 };

/// A custom room property; `lobby` ones are listed in the lobby's room list.
struct RoomProperty {
    std::string key;
    Value value;
    bool lobby = false;
    bool operator==(const RoomProperty&) const = default;
};

struct PlayerEntry {
    int32_t actor = 0;
    std::string nickname;
    bool operator==(const PlayerEntry&) const = default;
};

// ---- client to service ----

/// The first message of a client: who it is and which game it plays.
struct Hello {
    std::string gameVersion, region, nickname;
    bool operator==(const Hello&) const = default;
};
/// An empty name asks the service to name the room.
struct CreateRoom {
    std::string name;
    uint8_t maxPlayers = 0;
    std::vector<RoomProperty> properties;
    bool operator==(const CreateRoom&) const = default;
};
struct JoinRoom {
    std::string name;
    bool operator==(const JoinRoom&) const = default;
};
struct LeaveRoom {
    bool operator==(const LeaveRoom&) const = default;
};
/// Master only: a closed room refuses joins and leaves the lobby's list.
struct SetRoomOpen {
    bool open = true;
    bool operator==(const SetRoomOpen&) const = default;
};
/// A remote call on the object `viewId`. `sender` is set by the service on the relay and never read from a client.
struct Call {
    int32_t viewId = 0;
    std::string name;
    Target target = Target::Others;
    int32_t targetActor = 0; ///< Target::Actor only
    uint64_t sendTime = 0;   ///< service time, microseconds
    std::vector<Value> args;
    int32_t sender = 0;
    bool operator==(const Call&) const = default;
};
/// A networked object: the client picks `viewId` in its own actor's range. `owner` is set by the service.
struct Instantiate {
    int32_t viewId = 0;
    std::string templateName;
    Position position;
    Rotation rotation;
    int32_t group = 0;
    std::vector<Value> data;
    uint64_t sendTime = 0;
    int32_t owner = 0;
    bool operator==(const Instantiate&) const = default;
};
struct Destroy {
    int32_t viewId = 0;
    bool operator==(const Destroy&) const = default;
};
/// One sample of an object's pose stream; `seq` grows by one per sample, wrapping.
struct Pose {
    int32_t viewId = 0;
    uint16_t seq = 0;
    uint64_t sendTime = 0;
    Position position;
    Rotation rotation;
    bool operator==(const Pose&) const = default;
};
struct Ping {
    uint64_t clientTime = 0; ///< the client's own clock, microseconds, echoed back
    bool operator==(const Ping&) const = default;
};
/// A seat in a room held by another node of the cluster, signed with the cluster's secret: good on `node`, for
/// `player` (the nickname of the greeting) in `room`, until `expiresMs` (wall clock, milliseconds since 1970).
struct JoinTicket {
    std::string node, room, player;
    uint64_t expiresMs = 0;
    std::array<uint8_t, 32> mac{};
    bool operator==(const JoinTicket&) const = default;
};
/// Joins the ticket's room on the node a Redirect pointed to.
struct TicketJoin {
    JoinTicket ticket;
    bool operator==(const TicketJoin&) const = default;
};

// ---- service to client ----

struct Welcome {
    uint64_t serviceTime = 0;
    bool operator==(const Welcome&) const = default;
};
/// The connection is refused or ended; the service disconnects right after.
struct Refused {
    std::string reason;
    bool operator==(const Refused&) const = default;
};
/// A room as the lobby lists it: only the properties marked for the lobby.
struct LobbyRoom {
    std::string name;
    uint8_t players = 0, maxPlayers = 0;
    std::vector<RoomProperty> properties;
    bool operator==(const LobbyRoom&) const = default;
};
struct LobbyRoomGone {
    std::string name;
    bool operator==(const LobbyRoomGone&) const = default;
};
/// The lobby's room list has been sent in full; updates follow as rooms change.
struct LobbyJoined {
    bool operator==(const LobbyJoined&) const = default;
};
enum class RoomOp : uint8_t { Create = 0, Join = 1 };
struct RoomFailed {
    RoomOp op = RoomOp::Join;
    std::string reason;
    bool operator==(const RoomFailed&) const = default;
};
/// This client is in the room; the room's cached instantiations follow.
struct Joined {
    std::string name;
    int32_t actor = 0, master = 0;
    uint8_t maxPlayers = 0;
    bool created = false;
    std::vector<PlayerEntry> players;
    std::vector<RoomProperty> properties;
    bool operator==(const Joined&) const = default;
};
struct Left {
    bool operator==(const Left&) const = default;
};
struct PeerEntered {
    PlayerEntry player;
    bool operator==(const PeerEntered&) const = default;
};
struct PeerLeft {
    int32_t actor = 0;
    bool operator==(const PeerLeft&) const = default;
};
struct MasterChanged {
    int32_t actor = 0;
    bool operator==(const MasterChanged&) const = default;
};
struct Pong {
    uint64_t clientTime = 0, serviceTime = 0;
    bool operator==(const Pong&) const = default;
};
/// The room asked for is on (Join), or goes to (Create), another node: the client reconnects to `host:port` and
/// asks again there, with the ticket for a join.
struct Redirect {
    RoomOp op = RoomOp::Join;
    std::string host;
    uint16_t port = 0;
    JoinTicket ticket;
    bool operator==(const Redirect&) const = default;
};

/// A decoded message. Call, Instantiate, Destroy and Pose serve both directions: the relay types carry the same
/// structs with the service's fields filled in.
using Message = std::variant<Hello, CreateRoom, JoinRoom, LeaveRoom, SetRoomOpen, Call, Instantiate, Destroy, Pose,
                             Ping, Welcome, Refused, LobbyRoom, LobbyRoomGone, LobbyJoined, RoomFailed, Joined, Left,
                             PeerEntered, PeerLeft, MasterChanged, Pong, TicketJoin, Redirect>;

/// Appends the encoding of `message` as `type` to `out`. The relay types (CallRelay, InstantiateRelay,
/// DestroyRelay, PoseRelay) take the matching struct; the caller keeps values within the protocol's bounds.
void Encode(MsgType type, const Message& message, std::vector<uint8_t>& out);
/// Encodes a message with its natural type (the client-to-service type for the shared structs).
std::vector<uint8_t> Encode(const Message& message);
/// Encodes the service-to-client relay form of a shared struct.
std::vector<uint8_t> EncodeRelay(const Message& message);

/// Result of decoding one message.
struct Decoded {
    std::optional<Message> message;
    MsgType type = MsgType::Hello;
    uint8_t version = 0;
    const char* error = nullptr; ///< why it was refused, when `message` is empty
};

/// Decodes exactly one message. Anything truncated, oversized, with trailing bytes, an unknown type, a wrong
/// value tag, a string or array past its bound or a non-finite float is refused whole. A message of another
/// protocol version is refused with `version` set, so a service can say which it speaks.
Decoded Decode(std::span<const uint8_t> bytes);

/// The encoded size of instantiation data, for the bound on it.
size_t EncodedSize(const std::vector<Value>& values);

} // namespace net
