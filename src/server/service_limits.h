#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace server {

/// The service's bounds that are not part of the wire format. Defaults suit the game's rooms of up to ten.
struct ServiceLimits {
    size_t maxRooms = 1000;
    size_t maxPeers = 4096;
    size_t objectsPerPeer = 128;
    double callsPerSecond = 100.0; ///< remote calls, instantiations and destructions of one peer
    double callBurst = 200.0;
    double posesPerSecond = 40.0; ///< pose samples of one object
    double poseBurst = 20.0;
    /// Each refused message is a strike; strikes fade at `strikesFadePerSecond` and a peer past `strikeLimit` is
    /// disconnected, so a burst of honest races never costs a connection but steady abuse does.
    double strikeLimit = 20.0;
    double strikesFadePerSecond = 1.0;
    /// A send time older than this is taken as this old, so nobody can claim a longer lag than it has.
    uint64_t maxSendAgeUs = 1'000'000;
};

/// Why a message was refused. Every refusal is counted, per peer and in total.
enum class Refusal : uint8_t {
    Malformed,       ///< the decoder refused it
    WrongDirection,  ///< a service-to-client message from a client
    NotWelcomed,     ///< anything but a greeting before the greeting, or a second greeting
    NotInRoom,       ///< a room message outside a room
    UnknownCall,     ///< a call name the policy does not list
    WrongTarget,     ///< a call to other peers than the policy says
    WrongValues,     ///< arguments or instantiation data of other types than the policy says
    NotMaster,       ///< a host-only call or instantiation from another peer
    NotOwner,        ///< an owner-only call, stream or destruction from another peer
    BadView,         ///< a view id outside the sender's range, already used, or of the wrong kind
    UnknownTemplate, ///< a template the policy does not list
    TooManyObjects,  ///< past the objects-per-peer bound
    CallRate,        ///< past the calls-per-second bucket
    StreamRate,      ///< past the pose rate of one object
    StaleTarget,     ///< the object or actor is gone; honest in races, so it is never a strike
    Count
};

const char* ToString(Refusal refusal);

using RefusalCounts = std::array<uint64_t, size_t(Refusal::Count)>;

/// Running totals of the service since it started.
struct ServiceStats {
    uint64_t messagesIn = 0;
    uint64_t deliveriesOut = 0; ///< one message to one peer
    uint64_t refusals = 0;
    RefusalCounts byReason{};
    uint64_t abuseDisconnects = 0;
};

} // namespace server
