#pragma once

#include "platform/net/wire/message_policy.h"
#include "platform/net/wire/protocol.h"
#include "server/room.h"
#include "server/room_directory.h"
#include "server/service_limits.h"
#include "server/service_output.h"

#include <cstdint>
#include <memory>
#include <optional>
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
    /// Sends the lobby's pending room-list changes to its clients.
    void Flush();
    /// Hands this node's room changes to the cluster's directory (nothing without one). Cheap, and what other
    /// nodes' joins wait on, so it runs every poll while the lobby's own updates are paced.
    void PublishToDirectory();
    /// Room-list changes are waiting for Flush.
    bool lobbyChanged() const { return !m_lobbyDirty.empty(); }
    /// Tells every peer the service is stopping and disconnects them all.
    void Shutdown();

    /// Makes this service one node of a cluster: room names are claimed through `directory`, the lobby lists the
    /// other nodes' rooms too, and joins of their rooms are redirected. nullptr: the service stands alone.
    void SetDirectory(RoomDirectory* directory) { m_directory = directory; }
    /// A room of another node, new or changed; listed in the lobby while it is open.
    void SetRemoteRoom(const RoomRecord& room);
    void RemoveRemoteRoom(const std::string& name);
    /// The directory's answer to the claim of `name` for the room `peer` asked to create.
    void OnNameClaimed(PeerId peer, const std::string& name, bool granted);

    size_t roomCount() const { return m_rooms.size(); }
    size_t peerCount() const { return m_peers.size(); }
    const ServiceStats& stats() const { return m_stats; }
    /// nullptr for an unknown peer.
    const PeerState* peer(PeerId id) const;
    const Room* room(const std::string& name) const;
    /// The peer with the most refusals, for the status line; 0 when nobody was refused.
    PeerId WorstPeer() const;

private:
    PeerState* FindPeer(PeerId id);
    /// Forgets the peer's state, in m_peers and in its slot.
    void ErasePeer(std::unordered_map<PeerId, PeerState>::iterator it);
    void Dispatch(PeerId id, PeerState& peer, const net::Decoded& decoded);
    void OnHello(PeerId id, PeerState& peer, const net::Hello& m);
    void OnCreateRoom(PeerId id, PeerState& peer, const net::CreateRoom& m);
    void OnJoinRoom(PeerId id, PeerState& peer, const net::JoinRoom& m);
    void OnTicketJoin(PeerId id, PeerState& peer, const net::TicketJoin& m);
    void JoinHere(PeerId id, PeerState& peer, Room& room);
    void JoinElsewhere(PeerId id, const PeerState& peer, const RoomRecord& room);
    void CreateHere(PeerId id, PeerState& peer, const net::CreateRoom& m, const std::string& name);
    void OnSetRoomOpen(PeerId id, PeerState& peer, const net::SetRoomOpen& m);
    void OnCall(PeerId id, PeerState& peer, net::Call m);
    void OnInstantiate(PeerId id, PeerState& peer, net::Instantiate m);
    void OnDestroy(PeerId id, PeerState& peer, const net::Destroy& m);
    void OnPose(PeerId id, PeerState& peer, const net::Pose& m);

    void EnterRoom(PeerId id, PeerState& peer, Room& room, bool created);
    void LeaveRoom(PeerState& peer);
    void DestroyObject(Room& room, int32_t viewId);
    std::string UnusedRoomName();
    bool NameTaken(const std::string& name) const;
    /// What the lobby lists under `name`: this node's room, else another node's; none when closed or absent.
    std::optional<net::LobbyRoom> Listed(const std::string& name) const;
    /// `local`: one of this node's rooms, which the directory hears of too.
    void MarkLobbyDirty(const std::string& name, bool local = true);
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
    /// Every message looks its sender up, so m_peers has an index in front of it by the id's low bits, one peer
    /// a slot: a transport that numbers its connections by slot (ENet's peer table) always finds them there.
    struct PeerSlot {
        PeerId id = 0;
        PeerState* state = nullptr; ///< into m_peers, whose entries stay put
    };
    static constexpr size_t kPeerSlots = 4096;
    std::vector<PeerSlot> m_peerSlots = std::vector<PeerSlot>(kPeerSlots);
    std::unordered_map<std::string, std::unique_ptr<Room>> m_rooms;
    std::unordered_set<PeerId> m_lobby;
    std::vector<std::string> m_lobbyDirty;

    /// A room waiting for its name to be claimed across the cluster.
    struct PendingCreate {
        net::CreateRoom request;
        std::string name;
        int attempts = 1;
    };
    struct RemoteRoom {
        RoomRecord record;
        uint64_t serial = 0; ///< when this node first heard of it, for the lobby's order
    };
    RoomDirectory* m_directory = nullptr;
    std::unordered_map<PeerId, PendingCreate> m_pendingCreates;
    std::unordered_map<std::string, RemoteRoom> m_remoteRooms;
    std::vector<std::string> m_directoryDirty;
    uint64_t m_nextRoomSerial = 1;
    uint64_t m_nextRoomNumber = 1;
    ServiceStats m_stats;

    std::vector<PeerId> m_recipients;
    std::vector<uint8_t> m_scratch;
};

} // namespace server
