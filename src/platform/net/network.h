#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

/// A value carried by a remote call: the small set of types the game's calls use.
using NetValue = std::variant<bool, int32_t, float, std::string, Vec3, Quat>;

/// Who a remote call goes to.
enum class RpcTarget { Others, MasterClient, All };

/// The room-based multiplayer service as the game sees it. Offline (no room joined) it says "not online":
/// no room, no room host, service time 0, and nothing is ever sent.
class Network {
public:
    /// In a room of the multiplayer service.
    static bool inRoom();
    /// This peer is the room host (master client). False when not in a room.
    static bool isMasterClient();
    /// The service clock in seconds, kept in step on every peer; 0 when not connected.
    static double time();
    /// The last measured one-way message delay, seconds; 0 when not connected.
    static float oneWayDelay();
    /// Creates a networked instance of a template on every peer of the room, in an interest group, with
    /// instantiation data; nothing happens when not in a room.
    static void Instantiate(std::string_view templateName, Vec3 position, Quat rotation, int32_t group,
                            std::initializer_list<NetValue> data = {});
};

/// Context of a received remote call: who sent it and when, in service time.
struct NetMessageInfo {
    int32_t sender = 0;
    double sentServerTime = 0.0;
};

/// A scene object's network identity: remote calls by name to the copies of this object on other peers.
/// Offline the calls go nowhere.
class NetworkIdentity : public Component {
public:
    /// Id of the object in the room; 0 for an object that is not networked.
    int32_t viewID = 0;
    /// Actor number of the owning peer; 0 offline.
    int32_t ownerActor = 0;

    /// This peer owns the object (always true offline).
    bool isMine() const;

    /// Sends the call `method` with its arguments to the target peers; nothing leaves this peer offline.
    void RPC(std::string_view method, RpcTarget target, std::initializer_list<NetValue> args = {});
};

} // namespace engine
