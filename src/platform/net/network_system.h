#pragma once

#include "platform/core/frame.h"
#include "platform/net/network.h"
#include "platform/net/wire/client_session.h"
#include "platform/net/wire/message_policy.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class TransformView;
class World;

/// The client side of the room service for one world: the connection, the lobby, the room, and the objects
/// that have view ids. Everything received is handled in the network phase of the frame on the main thread; what
/// the frame sends goes out at the end of the frame.
class NetworkSystem final : public System {
public:
    explicit NetworkSystem(World& world);
    ~NetworkSystem() override;

    /// The world's network system, made on first use.
    static NetworkSystem& Of(World& world);

    bool Connect(std::string_view gameVersion, std::string_view region, std::string_view nickname);
    void Disconnect();
    bool connected() const { return m_session.welcomed(); }
    bool online() const { return m_session.connecting() || m_session.welcomed(); }
    bool insideLobby() const { return m_inLobby; }
    const std::vector<NetRoomInfo>& rooms() const { return m_rooms; }
    void CreateRoom(std::string_view name, const NetRoomOptions& options);
    void JoinRoom(std::string_view name);
    void LeaveRoom();
    bool inRoom() const { return m_actor != 0; }
    const std::string& roomName() const { return m_roomName; }
    int32_t localActor() const { return m_actor; }
    int32_t masterActor() const { return m_master; }
    const std::map<int32_t, std::string>& players() const { return m_players; }
    double time();
    float oneWayDelay() const { return m_oneWayDelay; }
    int32_t ping() const { return int32_t(m_session.roundTrip() / 1000); }
    const net::ClientSession& session() const { return m_session; }
    void SetFaultMode(const NetFaultMode& mode);

    int AddListener(std::function<void(const NetEventInfo&)> listener);
    void RemoveListener(int id);

    GameObject* Instantiate(std::string_view templateName, Vec3 position, Quat rotation, int32_t group,
                            std::span<const NetValue> data);
    void Destroy(GameObject& object);
    void SendCall(const NetworkIdentity& view, std::string_view method, net::Target target, int32_t actor,
                  std::span<const NetValue> args);
    void SendPose(const NetworkIdentity& view, uint16_t seq, Vec3 position, Quat rotation);

    /// Identities with a view id announce themselves here while they live.
    void Register(NetworkIdentity& view);
    void Unregister(NetworkIdentity& view);

    const net::MessagePolicy& policy() const { return m_policy; }

    void DispatchNetwork() override;
    void Draw() override;
    void SceneUnloaded() override;

private:
    void Handle(net::Message& message);
    void Raise(NetEvent type, int32_t actor = 0, std::string message = {});
    void EnterRoom(const net::Joined& joined);
    void ClearRoom();
    void CreateCopy(const net::Instantiate& m);
    NetworkIdentity* Find(int32_t viewId) const;
    int32_t NextViewId();
    /// The policy's verdict on sending this call from here; empty when it may go.
    std::string Check(const NetworkIdentity& view, const net::CallRule* rule, net::Target target,
                      const std::vector<net::Value>& args) const;

    World& m_world;
    net::ClientSession m_session;
    net::MessagePolicy m_policy;
    bool m_inLobby = false;
    std::vector<NetRoomInfo> m_rooms;
    std::string m_roomName;
    int32_t m_actor = 0;
    int32_t m_master = 0;
    std::map<int32_t, std::string> m_players;
    int32_t m_nextView = 1;
    float m_oneWayDelay = 0.0f;
    std::unordered_map<int32_t, NetworkIdentity*> m_views;
    std::vector<std::pair<int, std::function<void(const NetEventInfo&)>>> m_listeners;
    int m_nextListener = 1;
    std::vector<net::SessionEvent> m_events;
};

} // namespace engine
