/*
 * Defines the byte layout of the messages and converts both ways between it and the Message
 * variant. Encode writes a version byte and a type byte, then Encoder writes the body through the
 * Put overloads; Decode checks those two bytes, has DecodeBody read the fields through the Get
 * functions, and judges the outcome at the end. The layout has no field names, so each Put and its
 * Get must agree on order and width. Reading errors are not thrown: they collect in the
 * WireReader, and Decode hands out a message only if none occurred.
 */
#include "platform/net/wire/protocol.h"

#include "platform/net/wire/wire_buffer.h"
#include "platform/net/wire/wire_limits.h"

#include <cmath>

namespace net {
namespace {

void Put(WireWriter& w, const Position& p) {
    w.F32(p.x);
    w.F32(p.y);
    w.F32(p.z);
}

void Put(WireWriter& w, const Rotation& r) {
    w.F32(r.x);
    w.F32(r.y);
    w.F32(r.z);
    w.F32(r.w);
}

// The type tag goes first because GetValue picks its reader from it. The tag is the enumerator's
// number, so renumbering ValueType changes the wire format.
void Put(WireWriter& w, const Value& v) {
    w.U8(uint8_t(TypeOf(v)));
    switch (TypeOf(v)) {
    case ValueType::Bool:
        w.U8(std::get<bool>(v) ? 1 : 0);
        break;
    case ValueType::Int:
        w.I32(std::get<int32_t>(v));
        break;
    case ValueType::Float:
        w.F32(std::get<float>(v));
        break;
    case ValueType::String:
        w.Str(std::get<std::string>(v));
        break;
    case ValueType::Position:
        Put(w, std::get<Position>(v));
        break;
    case ValueType::Rotation:
        Put(w, std::get<Rotation>(v));
        break;
    case ValueType::IntArray: {
        const auto& a = std::get<std::vector<int32_t>>(v);
        // The count is cast to 16 bits, and GetValue reads it with kMaxArrayLength as the bound,
        // so a sender has to keep arrays within that limit.
        w.U16(uint16_t(a.size()));
        for (int32_t x : a) {
            w.I32(x);
        }
        break;
    }
    }
}

// The tagged values follow a 16-bit count, which is written even for an empty list. GetValues
// bounds that count by kMaxValues.
void Put(WireWriter& w, const std::vector<Value>& values) {
    w.U16(uint16_t(values.size()));
    for (const Value& v : values) {
        Put(w, v);
    }
}

// The flag sits between key and value; GetProperties reads in the same order.
void Put(WireWriter& w, const std::vector<RoomProperty>& props) {
    w.U16(uint16_t(props.size()));
    for (const RoomProperty& p : props) {
        w.Str(p.key);
        w.U8(p.lobby ? 1 : 0);
        Put(w, p.value);
    }
}

void Put(WireWriter& w, const PlayerEntry& p) {
    w.I32(p.actor);
    w.Str(p.nickname);
}

Position GetPosition(WireReader& r) {
    Position p;
    p.x = r.F32();
    p.y = r.F32();
    p.z = r.F32();
    return p;
}

// A rotation must be a unit quaternion, give or take rounding.
Rotation GetRotation(WireReader& r) {
    Rotation q;
    q.x = r.F32();
    q.y = r.F32();
    q.z = r.F32();
    q.w = r.F32();
    const float len2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // The tolerance applies to the squared length, so the length itself may be off by about half a
    // percent: 1.004 squares to about 1.008 and passes, 1.006 squares to about 1.012 and fails. A
    // quaternion of four zeros fails too.
    if (std::fabs(len2 - 1.0f) > 0.01f) {
        r.Fail();
    }
    return q;
}

// Accepts only 0 and 1, so a flag has exactly one valid encoding. After a failure it still returns
// a value, which Decode later throws away with the rest of the message.
bool GetBool(WireReader& r) {
    const uint8_t b = r.U8();
    if (b > 1) {
        r.Fail();
    }
    return b == 1;
}

Value GetValue(WireReader& r) {
    switch (ValueType(r.U8())) {
    case ValueType::Bool:
        return GetBool(r);
    case ValueType::Int:
        return r.I32();
    case ValueType::Float:
        return r.F32();
    case ValueType::String:
        return r.Str(kMaxStringBytes);
    case ValueType::Position:
        return GetPosition(r);
    case ValueType::Rotation:
        return GetRotation(r);
    case ValueType::IntArray: {
        std::vector<int32_t> a(r.Count(kMaxArrayLength));
        for (int32_t& x : a) {
            x = r.I32();
        }
        return a;
    }
    }
    // Reached for a tag that matches no ValueType. Its payload length is unknown, so nothing after
    // it could be read sensibly; the false is just a placeholder to return.
    r.Fail();
    return false;
}

std::vector<Value> GetValues(WireReader& r) {
    std::vector<Value> values;
    const uint16_t n = r.Count(kMaxValues);
    // Testing r.ok() ends the loop at the first bad value, rather than filling the list with
    // placeholders up to the announced count.
    for (uint16_t i = 0; i < n && r.ok(); ++i) {
        values.push_back(GetValue(r));
    }
    return values;
}

std::vector<RoomProperty> GetProperties(WireReader& r) {
    std::vector<RoomProperty> props;
    const uint16_t n = r.Count(kMaxRoomProperties);
    for (uint16_t i = 0; i < n && r.ok(); ++i) {
        RoomProperty p;
        p.key = r.Str(kMaxNameBytes);
        p.lobby = GetBool(r);
        p.value = GetValue(r);
        props.push_back(std::move(p));
    }
    return props;
}

PlayerEntry GetPlayer(WireReader& r) {
    PlayerEntry p;
    p.actor = r.I32();
    p.nickname = r.Str(kMaxNameBytes);
    return p;
}

// The mac goes out without a count because its size is fixed by the type, so changing that size
// changes the format of both TicketJoin and Redirect.
void Put(WireWriter& w, const JoinTicket& t) {
    w.Str(t.node);
    w.Str(t.room);
    w.Str(t.player);
    w.U64(t.expiresMs);
    for (uint8_t b : t.mac) {
        w.U8(b);
    }
}

// Checks only that the fields can be read within their limits. The expiry time and mac are copied
// out without being judged.
JoinTicket GetTicket(WireReader& r) {
    JoinTicket t;
    t.node = r.Str(kMaxNameBytes);
    t.room = r.Str(kMaxNameBytes);
    t.player = r.Str(kMaxNameBytes);
    t.expiresMs = r.U64();
    for (uint8_t& b : t.mac) {
        b = r.U8();
    }
    return t;
}

// The range test relies on Target::Actor being the highest enumerator; a target added after it
// would be refused until this bound moves.
Target GetTarget(WireReader& r) {
    const uint8_t t = r.U8();
    if (t > uint8_t(Target::Actor)) {
        r.Fail();
    }
    return Target(t);
}

// Visitor that writes the body of whichever message the variant holds. `relay` matters only to
// Call and Instantiate, which then carry one extra field; relayed Destroy and Pose have the same
// body as the plain ones and differ only in the type byte.
struct Encoder {
    WireWriter& w;
    bool relay;

    void operator()(const Hello& m) {
        w.Str(m.gameVersion);
        w.Str(m.region);
        w.Str(m.nickname);
    }
    void operator()(const CreateRoom& m) {
        w.Str(m.name);
        w.U8(m.maxPlayers);
        Put(w, m.properties);
    }
    void operator()(const JoinRoom& m) { w.Str(m.name); }
    void operator()(const LeaveRoom&) {}
    void operator()(const SetRoomOpen& m) { w.U8(m.open ? 1 : 0); }
    void operator()(const Call& m) {
        w.I32(m.viewId);
        w.Str(m.name);
        w.U8(uint8_t(m.target));
        w.I32(m.targetActor);
        w.U64(m.sendTime);
        Put(w, m.args);
        // The sender is written last and only in the relay form, so the two forms share their
        // layout up to this point and one DecodeBody case can read both.
        if (relay) {
            w.I32(m.sender);
        }
    }
    void operator()(const Instantiate& m) {
        w.I32(m.viewId);
        w.Str(m.templateName);
        Put(w, m.position);
        Put(w, m.rotation);
        w.I32(m.group);
        w.U64(m.sendTime);
        Put(w, m.data);
        if (relay) {
            w.I32(m.owner);
        }
    }
    void operator()(const Destroy& m) { w.I32(m.viewId); }
    void operator()(const Pose& m) {
        w.I32(m.viewId);
        w.U16(m.seq);
        w.U64(m.sendTime);
        Put(w, m.position);
        Put(w, m.rotation);
    }
    void operator()(const Ping& m) { w.U64(m.clientTime); }
    void operator()(const Welcome& m) { w.U64(m.serviceTime); }
    void operator()(const Refused& m) { w.Str(m.reason); }
    void operator()(const LobbyRoom& m) {
        w.Str(m.name);
        w.U8(m.players);
        w.U8(m.maxPlayers);
        Put(w, m.properties);
    }
    void operator()(const LobbyRoomGone& m) { w.Str(m.name); }
    void operator()(const LobbyJoined&) {}
    void operator()(const RoomFailed& m) {
        w.U8(uint8_t(m.op));
        w.Str(m.reason);
    }
    void operator()(const Joined& m) {
        w.Str(m.name);
        w.I32(m.actor);
        w.I32(m.master);
        w.U8(m.maxPlayers);
        w.U8(m.created ? 1 : 0);
        w.U16(uint16_t(m.players.size()));
        for (const PlayerEntry& p : m.players) {
            Put(w, p);
        }
        Put(w, m.properties);
    }
    void operator()(const Left&) {}
    void operator()(const PeerEntered& m) { Put(w, m.player); }
    void operator()(const PeerLeft& m) { w.I32(m.actor); }
    void operator()(const MasterChanged& m) { w.I32(m.actor); }
    void operator()(const Pong& m) {
        w.U64(m.clientTime);
        w.U64(m.serviceTime);
    }
    void operator()(const TicketJoin& m) { Put(w, m.ticket); }
    void operator()(const Redirect& m) {
        w.U8(uint8_t(m.op));
        w.Str(m.host);
        w.U16(m.port);
        Put(w, m.ticket);
    }
};

// Looks the type up by the variant's index, so the table must list the types in the order of
// Message's alternatives. The assertion catches a missing entry but not two swapped ones, which
// would send a body under the wrong type byte.
MsgType NaturalType(const Message& m) {
    static constexpr MsgType kTypes[] = {
        MsgType::Hello,         MsgType::CreateRoom,  MsgType::JoinRoom,   MsgType::LeaveRoom,     MsgType::SetRoomOpen,
        MsgType::Call,          MsgType::Instantiate, MsgType::Destroy,    MsgType::Pose,          MsgType::Ping,
        MsgType::Welcome,       MsgType::Refused,     MsgType::LobbyRoom,  MsgType::LobbyRoomGone, MsgType::LobbyJoined,
        MsgType::RoomFailed,    MsgType::Joined,      MsgType::Left,       MsgType::PeerEntered,   MsgType::PeerLeft,
        MsgType::MasterChanged, MsgType::Pong,        MsgType::TicketJoin, MsgType::Redirect};
    static_assert(std::size(kTypes) == std::variant_size_v<Message>);
    return kTypes[m.index()];
}

// Types without a relay form come back unchanged, so EncodeRelay also works for them and gives the
// same bytes as Encode.
MsgType RelayType(MsgType type) {
    switch (type) {
    case MsgType::Call:
        return MsgType::CallRelay;
    case MsgType::Instantiate:
        return MsgType::InstantiateRelay;
    case MsgType::Destroy:
        return MsgType::DestroyRelay;
    case MsgType::Pose:
        return MsgType::PoseRelay;
    default:
        return type;
    }
}

// Has to name the same types RelayType returns: Encode uses it to decide whether Encoder adds the
// extra field, and DecodeBody expects that field for CallRelay and InstantiateRelay.
bool IsRelay(MsgType type) {
    return type == MsgType::CallRelay || type == MsgType::InstantiateRelay || type == MsgType::DestroyRelay ||
           type == MsgType::PoseRelay;
}

// Returns nullopt only for an unknown type. A bad field leaves a partly filled message and a
// failed reader instead, so the result means nothing until the reader has been checked.
std::optional<Message> DecodeBody(MsgType type, WireReader& r) {
    switch (type) {
    case MsgType::Hello: {
        Hello m;
        m.gameVersion = r.Str(kMaxNameBytes);
        m.region = r.Str(kMaxNameBytes);
        m.nickname = r.Str(kMaxNameBytes);
        return m;
    }
    case MsgType::CreateRoom: {
        CreateRoom m;
        m.name = r.Str(kMaxNameBytes);
        m.maxPlayers = r.U8();
        m.properties = GetProperties(r);
        return m;
    }
    case MsgType::JoinRoom:
        return JoinRoom{r.Str(kMaxNameBytes)};
    case MsgType::LeaveRoom:
        return LeaveRoom{};
    case MsgType::SetRoomOpen:
        return SetRoomOpen{GetBool(r)};
    case MsgType::Call:
    case MsgType::CallRelay: {
        Call m;
        m.viewId = r.I32();
        m.name = r.Str(kMaxCallNameBytes);
        m.target = GetTarget(r);
        m.targetActor = r.I32();
        m.sendTime = r.U64();
        m.args = GetValues(r);
        // A plain Call leaves `sender` at its default. If the four-part relay ending is sent under
        // the plain type anyway, those bytes stay unread and Decode refuses the message for
        // trailing bytes.
        if (type == MsgType::CallRelay) {
            m.sender = r.I32();
        }
        return m;
    }
    case MsgType::Instantiate:
    case MsgType::InstantiateRelay: {
        Instantiate m;
        m.viewId = r.I32();
        m.templateName = r.Str(kMaxNameBytes);
        m.position = GetPosition(r);
        m.rotation = GetRotation(r);
        m.group = r.I32();
        m.sendTime = r.U64();
        m.data = GetValues(r);
        // Limits the list as a whole, on top of the bounds on each value, by encoding it again and
        // measuring. A failed read skips this, since the message is lost already.
        if (r.ok() && EncodedSize(m.data) > kMaxInstantiationBytes) {
            r.Fail();
        }
        if (type == MsgType::InstantiateRelay) {
            m.owner = r.I32();
        }
        return m;
    }
    case MsgType::Destroy:
    case MsgType::DestroyRelay:
        return Destroy{r.I32()};
    case MsgType::Pose:
    case MsgType::PoseRelay: {
        Pose m;
        m.viewId = r.I32();
        m.seq = r.U16();
        m.sendTime = r.U64();
        m.position = GetPosition(r);
        m.rotation = GetRotation(r);
        return m;
    }
    case MsgType::Ping:
        return Ping{r.U64()};
    case MsgType::Welcome:
        return Welcome{r.U64()};
    case MsgType::Refused:
        return Refused{r.Str(kMaxReasonBytes)};
    case MsgType::LobbyRoom: {
        LobbyRoom m;
        m.name = r.Str(kMaxNameBytes);
        m.players = r.U8();
        m.maxPlayers = r.U8();
        m.properties = GetProperties(r);
        return m;
    }
    case MsgType::LobbyRoomGone:
        return LobbyRoomGone{r.Str(kMaxNameBytes)};
    case MsgType::LobbyJoined:
        return LobbyJoined{};
    case MsgType::RoomFailed: {
        RoomFailed m;
        const uint8_t op = r.U8();
        // Join must stay the highest RoomOp for this test, and for the same one under Redirect, to
        // hold.
        if (op > uint8_t(RoomOp::Join)) {
            r.Fail();
        }
        m.op = RoomOp(op);
        m.reason = r.Str(kMaxReasonBytes);
        return m;
    }
    case MsgType::Joined: {
        Joined m;
        m.name = r.Str(kMaxNameBytes);
        m.actor = r.I32();
        m.master = r.I32();
        m.maxPlayers = r.U8();
        m.created = GetBool(r);
        // The player count has its own limit, apart from maxPlayers, and the two are not compared
        // here.
        const uint16_t n = r.Count(kMaxPlayersListed);
        for (uint16_t i = 0; i < n && r.ok(); ++i) {
            m.players.push_back(GetPlayer(r));
        }
        m.properties = GetProperties(r);
        return m;
    }
    case MsgType::Left:
        return Left{};
    case MsgType::PeerEntered:
        return PeerEntered{GetPlayer(r)};
    case MsgType::PeerLeft:
        return PeerLeft{r.I32()};
    case MsgType::MasterChanged:
        return MasterChanged{r.I32()};
    case MsgType::Pong: {
        Pong m;
        m.clientTime = r.U64();
        m.serviceTime = r.U64();
        return m;
    }
    case MsgType::TicketJoin:
        return TicketJoin{GetTicket(r)};
    case MsgType::Redirect: {
        Redirect m;
        const uint8_t op = r.U8();
        if (op > uint8_t(RoomOp::Join)) {
            r.Fail();
        }
        m.op = RoomOp(op);
        m.host = r.Str(kMaxHostBytes);
        m.port = r.U16();
        m.ticket = GetTicket(r);
        return m;
    }
    }
    return std::nullopt;
}

} // namespace

// `type` must suit the alternative held in `message`, as nothing here compares them; the two
// overloads below derive it with NaturalType and RelayType. SplitBatch looks at the same two
// leading bytes to tell a batch from a message.
void Encode(MsgType type, const Message& message, std::vector<uint8_t>& out) {
    WireWriter w(out);
    w.U8(kProtocolVersion);
    w.U8(uint8_t(type));
    std::visit(Encoder{w, IsRelay(type)}, message);
}

std::vector<uint8_t> Encode(const Message& message) {
    std::vector<uint8_t> out;
    Encode(NaturalType(message), message, out);
    return out;
}

std::vector<uint8_t> EncodeRelay(const Message& message) {
    std::vector<uint8_t> out;
    Encode(RelayType(NaturalType(message)), message, out);
    return out;
}

// Takes a single message, so a batch packet has to go through SplitBatch first. Version and type
// are filled in as soon as they are read and stay set on later errors, while `message` is set only
// on success.
Decoded Decode(std::span<const uint8_t> bytes) {
    Decoded d;
    if (bytes.size() > kMaxMessageBytes) {
        d.error = "message too long";
        return d;
    }
    WireReader r(bytes);
    d.version = r.U8();
    d.type = MsgType(r.U8());
    if (!r.ok()) {
        d.error = "message too short";
        return d;
    }
    // Tested before the body, because another version may lay out the same type differently and
    // would only yield a misleading field error.
    if (d.version != kProtocolVersion) {
        d.error = "other protocol version";
        return d;
    }
    std::optional<Message> m = DecodeBody(d.type, r);
    if (!m) {
        d.error = "unknown message type";
    } else if (!r.ok()) {
        // Comes before the trailing-bytes test: a reader that failed midway may also have bytes
        // left, and the bad field is the real cause.
        d.error = "malformed or out-of-bounds field";
    } else if (!r.done()) {
        d.error = "trailing bytes";
    } else {
        d.message = std::move(m);
    }
    return d;
}

// Encodes into a scratch buffer and counts, so it cannot drift from what Put really writes. The
// list's count and the type tags are included, which makes an empty list larger than zero.
size_t EncodedSize(const std::vector<Value>& values) {
    std::vector<uint8_t> out;
    WireWriter w(out);
    Put(w, values);
    return out.size();
}

// These names are also the words the policy file uses, by way of ParseValueType, so renaming one
// changes which files load.
const char* ToString(ValueType type) {
    switch (type) {
    case ValueType::Bool:
        return "bool";
    case ValueType::Int:
        return "int";
    case ValueType::Float:
        return "float";
    case ValueType::String:
        return "string";
    case ValueType::Position:
        return "position";
    case ValueType::Rotation:
        return "rotation";
    case ValueType::IntArray:
        return "int[]";
    }
    return "?";
}

// Walks the enumerators by number, which needs ValueType to run without gaps from Bool to
// IntArray. The match is exact: "int" is found, "Int" is not, and then `out` is left untouched.
bool ParseValueType(std::string_view name, ValueType& out) {
    for (uint8_t t = uint8_t(ValueType::Bool); t <= uint8_t(ValueType::IntArray); ++t) {
        if (name == ToString(ValueType(t))) {
            out = ValueType(t);
            return true;
        }
    }
    return false;
}

} // namespace net
