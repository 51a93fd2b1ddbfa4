#pragma once

#include "platform/net/wire/message_policy.h"
#include "platform/net/wire/protocol.h"
#include "server/room.h"
#include "server/service_limits.h"
#include "server/service_output.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace server {

/// What the service knows of one connection.
struct PeerState {
    std::string address;
    bool welcomed = false;
    std::string nickname, region;
    Room* room = nullptr;
    int32_t actor = 0;
    TokenBucket calls;
    double strikes = 0.0;
    uint64_t lastStrike = 0;
    uint64_t refusals = 0;
};

/// The room service with no transport: connections, the lobby, rooms, and the relay of calls, instantiations,
/// destructions and poses, each checked against the message policy and the limits. Single-threaded: the caller
/// sets the service time, feeds events and calls Flush once per batch.
class RoomService {
public:
    RoomService(const net::MessagePolicy& policy, ServiceLimits limits, ServiceOutput& output);

    /// The service clock, microseconds since the service started; never goes back.
    void SetTime(uint64_t now) { m_now = std::max(m_now, now); }
    uint64_t time() const { return m_now; }

    /// A new connection; false when the service is full (the caller then refuses it).
    bool OnConnect(PeerId peer, std::string address);
    /// One message from a connected peer.
    void OnReceive(PeerId peer, uint8_t channel, std::span<const uint8_t> bytes);
    /// The connection is gone: the peer leaves its room and its objects are destroyed.
    void OnDisconnect(PeerId peer);
    /// Sends the lobby's pending room-list changes.
    void Flush();
    /// Tells every peer the service is stopping and disconnects them all.
    void Shutdown();

    size_t roomCount() const { return m_rooms.size(); }
    size_t peerCount() const { return m_peers.size(); }
    const ServiceStats& stats() const { return m_stats; }
    /// nullptr for an unknown peer.
    const PeerState* peer(PeerId id) const;
    const Room* room(const std::string& name) const;
    /// The peer with the most refusals, for the status line; 0 when nobody was refused.
    PeerId WorstPeer() const;

private:
    void Dispatch(PeerId id, PeerState& peer, const net::Decoded& decoded);
    void OnHello(PeerId id, PeerState& peer, const net::Hello& m);
    void OnCreateRoom(PeerId id, PeerState& peer, const net::CreateRoom& m);
    void OnJoinRoom(PeerId id, PeerState& peer, const net::JoinRoom& m);
    void OnSetRoomOpen(PeerId id, PeerState& peer, const net::SetRoomOpen& m);
    void OnCall(PeerId id, PeerState& peer, net::Call m);
    void OnInstantiate(PeerId id, PeerState& peer, net::Instantiate m);
    void OnDestroy(PeerId id, PeerState& peer, const net::Destroy& m);
    void OnPose(PeerId id, PeerState& peer, const net::Pose& m);

    void EnterRoom(PeerId id, PeerState& peer, Room& room, bool created);
    void LeaveRoom(PeerState& peer);
    void DestroyObject(Room& room, int32_t viewId);
    std::string UnusedRoomName();
    void MarkLobbyDirty(const std::string& name);
    void SendLobbySnapshot(PeerId id);

    /// Counts a refusal; true when the peer is still connected afterwards.
    bool Refuse(PeerId id, PeerState& peer, Refusal why);
    void Drop(PeerId id, DisconnectReason reason, const std::string& text);
    void SendTo(PeerId id, net::MsgType type, const net::Message& m);
    void SendTo(std::span<const PeerId> peers, uint8_t channel, std::span<const uint8_t> bytes);
    uint64_t ClampSendTime(uint64_t sendTime) const;

    const net::MessagePolicy& m_policy;
    ServiceLimits m_limits;
    ServiceOutput& m_output;
    uint64_t m_now = 0;

    std::unordered_map<PeerId, PeerState> m_peers;
    std::unordered_map<std::string, std::unique_ptr<Room>> m_rooms;
    std::unordered_set<PeerId> m_lobby;
    std::vector<std::string> m_lobbyDirty;
    uint64_t m_nextRoomSerial = 1;
    uint64_t m_nextRoomNumber = 1;
    ServiceStats m_stats;

    std::vector<PeerId> m_recipients;
    std::vector<uint8_t> m_scratch;
};

} // namespace server
