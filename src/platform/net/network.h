#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class GameObject;

/// A value carried by a remote call, instantiation data or a room property: the types the game's messages use.
using NetValue = std::variant<bool, int32_t, float, std::string, Vec3, Quat, std::vector<int32_t>>;

/// Who a remote call goes to. A call to all comes back to the sender through the service, so every peer runs it
/// in the same order.
enum class RpcTarget { Others, MasterClient, All };

/// A room as the lobby lists it.
struct NetRoomInfo {
    std::string name;
    int32_t playerCount = 0;
    int32_t maxPlayers = 0;
    std::vector<std::pair<std::string, NetValue>> customProperties; ///< only those listed for the lobby
    /// The property of that key, or nullptr.
    const NetValue* Property(std::string_view key) const;
};

/// How to create a room: its player limit and custom properties, some of them shown in the lobby.
struct NetRoomOptions {
    uint8_t maxPlayers = 10;
    std::vector<std::pair<std::string, NetValue>> customRoomProperties;
    std::vector<std::string> customRoomPropertiesForLobby;
};

/// What the service tells the game, always in the network phase of a frame.
enum class NetEvent {
    ConnectedToMaster, ///< the service accepted this client
    JoinedLobby,       ///< the lobby's room list is complete; it stays current from now on
    RoomListUpdate,    ///< a room of the lobby changed, came or went
    Disconnected,      ///< `message` says why
    CreatedRoom,       ///< this client created the room it is now in (JoinedRoom follows)
    CreateRoomFailed,  ///< `message` says why
    JoinedRoom,
    JoinRoomFailed, ///< `message` says why
    LeftRoom,
    PlayerEnteredRoom,    ///< `actor` entered
    PlayerLeftRoom,       ///< `actor` left; its objects are already gone
    MasterClientSwitched, ///< `actor` is the new room host
};

struct NetEventInfo {
    NetEvent type = NetEvent::Disconnected;
    int32_t actor = 0;
    std::string message;
};

/// Where the room service is: an address, or none, and then a way to start one inside this program.
struct NetworkConfig {
    std::string host; ///< empty: start the embedded service
    uint16_t port = 0;
    /// Finds the service on this machine or starts one in this process, and gives its port on 127.0.0.1; false,
    /// with one line in `error`, when it cannot.
    std::function<bool(uint16_t& port, std::string& error)> startEmbedded;
};

/// In-process loss and lag on what this client receives (tests and load runs only).
struct NetFaultMode {
    double dropShare = 0.0;
    double delaySeconds = 0.0;
    uint64_t seed = 1;
};

/// The room-based multiplayer service as the game sees it. Every call talks to the current world's network
/// system; with none, or not in a room, it says "not online": no room, no room host, service time 0, and nothing
/// is ever sent.
class Network {
public:
    /// Where to connect; set once at start-up by the program.
    static void Configure(NetworkConfig config);
    static const NetworkConfig& config();

    /// Connects to the service with a game version, a region and a nickname. ConnectedToMaster and JoinedLobby
    /// follow, or Disconnected with the reason. False (and Disconnected) when it cannot even start.
    static bool Connect(std::string_view gameVersion, std::string_view region, std::string_view nickname);
    static void Disconnect();
    /// Connected to the service and accepted by it.
    static bool connected();
    /// Connecting to the service or connected to it: from then on this world shares the service's clock,
    /// which runs at the wall clock's pace.
    static bool online();
    static bool insideLobby();
    /// The lobby's rooms in the order the service gives (creation order).
    static std::vector<NetRoomInfo> GetRoomList();
    /// An empty name lets the service name the room.
    static void CreateRoom(std::string_view name, const NetRoomOptions& options);
    static void JoinRoom(std::string_view name);
    static void LeaveRoom();
    /// The current room's name, empty when not in a room.
    static std::string roomName();
    /// Actor numbers of the room's players, ascending; empty when not in a room.
    static std::vector<int32_t> players();
    static std::string nickname(int32_t actor);
    /// This peer's actor number in the room; 0 when not in a room.
    static int32_t localActor();
    /// Round trip to the service in milliseconds, as the service clock measures it; 0 when not connected.
    static int32_t GetPing();
    /// Listens to the service's events; returns an id for RemoveListener.
    static int AddListener(std::function<void(const NetEventInfo&)> listener);
    static void RemoveListener(int id);
    static void SetFaultMode(const NetFaultMode& mode);

    /// In a room of the multiplayer service.
    static bool inRoom();
    /// This peer is the room host (master client). False when not in a room.
    static bool isMasterClient();
    /// The service clock in seconds, kept in step on every peer; 0 when not connected.
    static double time();
    /// The delay of the last received timed message (service time at arrival minus its send time), seconds; 0
    /// when not connected.
    static float oneWayDelay();
    /// Creates a networked instance of a template on every peer of the room, in an interest group, with
    /// instantiation data, and returns this peer's copy; nothing happens (nullptr) when not in a room.
    static GameObject* Instantiate(std::string_view templateName, Vec3 position, Quat rotation, int32_t group,
                                   std::initializer_list<NetValue> data = {});
    /// Destroys a networked object on every peer; only its owner (or, for pickups, the room host) may.
    static void Destroy(GameObject& object);
};

/// Context of a received remote call: who sent it and when, in service time.
struct NetMessageInfo {
    int32_t sender = 0;
    double sentServerTime = 0.0;
};

/// A handler of a remote call: the arguments in order, and who sent them when.
using NetCallHandler = std::function<void(std::span<const NetValue> args, const NetMessageInfo& info)>;

/// A scene object's network identity: remote calls by name to the copies of this object on other peers. Scene
/// objects present on every peer (the room object) carry a view id below 1000 set in scene data; networked
/// instances get theirs when they are created. Offline the calls go nowhere.
class NetworkIdentity : public Component {
public:
    /// Id of the object in the room; 0 for an object that is not networked.
    int32_t viewID = 0;
    /// Actor number of the owning peer; 0 offline and for scene objects.
    int32_t ownerActor = 0;
    /// The instantiation data this object was created with (networked instances; set before Awake).
    std::vector<NetValue> instantiationData;

    /// This peer owns the object: always offline; online its own instances, and the scene's objects on the room
    /// host.
    bool isMine() const;

    /// Sends the call `method` with its arguments to the target peers; nothing leaves this peer offline.
    void RPC(std::string_view method, RpcTarget target, std::initializer_list<NetValue> args = {});
    /// The same to one actor of the room.
    void RPC(std::string_view method, int32_t actor, std::initializer_list<NetValue> args = {});
    /// What runs when the call `method` arrives for this object.
    void SetHandler(std::string method, NetCallHandler handler);
    /// Runs the handler of `method`; false (and a log line) when there is none.
    bool Receive(std::string_view method, std::span<const NetValue> args, const NetMessageInfo& info);

    void Awake() override;
    void OnDestroy() override;

private:
    std::unordered_map<std::string, NetCallHandler> m_handlers;
    int32_t m_registered = 0;
};

} // namespace engine
