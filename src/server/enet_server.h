#pragma once

#include "platform/net/wire/message_batch.h"
#include "platform/net/wire/message_policy.h"
#include "platform/net/wire/wire_limits.h"
#include "server/datagram_receiver.h"
#include "server/datagram_sender.h"
#include "server/room_service.h"
#include "server/service_output.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetEvent ENetEvent;
typedef struct _ENetPacket ENetPacket;

namespace server {

struct EnetServerDef {
    std::string bind = "0.0.0.0";       ///< an IPv4 address
    uint16_t port = 0;                  ///< 0: any free port
    size_t maxPeers = 4000;             ///< ENet's own ceiling is 4095
    size_t peersPerAddress = 32;        ///< connections one address may hold
    size_t maxWaitingData = 64 * 1024;  ///< bytes a peer may have waiting for reassembly or ordering
    int tickUs = 1000;                  ///< a busy host's service tick, microseconds (0: none)
    int lobbyEveryUs = 100'000;         ///< the lobby's room-list changes go out at most this often
    size_t socketBufferBytes = 4 << 20; ///< UDP receive and send buffers asked of the kernel
    int sendThreads = 0;                ///< threads that hand the datagrams to the kernel (0: the room thread)
    std::vector<int> sendCpus;          ///< CPUs for the send threads, in turn; empty: unpinned
    ServiceLimits limits;
};

/// Counters of the ENet front end, beside the room service's.
struct TransportStats {
    uint64_t datagramsFiltered = 0;  ///< dropped by the receive filter before ENet read them
    uint64_t serviceErrors = 0;      ///< enet_host_service failures, logged and survived
    uint64_t connectionsRefused = 0; ///< past the service's peer limit
};

/// The room service on an ENet host: one thread calls Poll in a loop; nothing else touches it.
class EnetServer final : public ServiceOutput {
public:
    EnetServer(const net::MessagePolicy& policy, EnetServerDef def);
    ~EnetServer() override;
    EnetServer(const EnetServer&) = delete;
    EnetServer& operator=(const EnetServer&) = delete;

    /// Binds the socket; on failure returns false with one line saying why.
    bool Open(std::string& error);
    /// The port actually bound (after Open).
    uint16_t port() const { return m_port; }
    /// Waits up to `timeoutMs` for traffic, handles every pending event and sends what they caused.
    void Poll(int timeoutMs);
    /// Tells every client the service is stopping, and gives the goodbyes up to `graceMs` to leave.
    void Shutdown(int graceMs);

    const RoomService& service() const { return m_service; }
    /// Joins the service to a cluster (see RoomService::SetDirectory); the directory is fed on every poll.
    void SetDirectory(RoomDirectory* directory);
    const TransportStats& transportStats() const { return m_transport; }
    /// Datagrams ENet has made for the clients, whichever thread hands them to the kernel; wraps, so take
    /// differences.
    uint32_t datagramsOut() const;
    /// The send threads' counters; nullptr when the room thread sends.
    const SendStats* sendStats() const { return m_sender ? &m_sender->stats() : nullptr; }
    /// The bulk reader of the service's socket; nullptr before Open.
    const DatagramReceiver* receiver() const { return m_receiver.get(); }

    void Send(std::span<const PeerId> peers, uint8_t channel, std::span<const uint8_t> bytes) override;
    void Disconnect(PeerId peer, DisconnectReason reason) override;

private:
    /// What the tick has for one peer on one channel: a single message is the tick's shared packet of it; from
    /// the second on they are batched for this peer alone, the first one too.
    struct Pending {
        uint32_t count = 0;
        uint32_t relay = 0; ///< in m_relays, while count is 1
        net::BatchWriter batch;
    };
    /// One connection: its ENet peer and what the tick has for it so far, per channel. Links sit in ENet's peer
    /// order, and a connection's PeerId is its slot there with the slot's use count above, so finding the link of
    /// a message's every recipient is one index, and an id that outlived its connection finds nothing.
    struct Link {
        PeerId id = 0; ///< 0: the slot is free
        uint32_t uses = 0;
        ENetPeer* peer = nullptr;
        std::array<Pending, net::kChannelCount> out;
        bool queued = false; ///< listed in m_queued
    };

    /// True when anything happened.
    bool HandleEvents(int timeoutMs);
    void Handle(ENetEvent& event);
    /// Hands every peer's batches of this tick to ENet.
    void FlushBatches();
    void FlushLink(Link& link);
    /// Drops the tick's references to its shared packets; ENet keeps those that peers took.
    void ReleaseRelays();
    Link* Find(PeerId id);
    void Unlink(Link& link);
    /// Gives this tick's datagrams to the send threads, if any.
    void Handoff();
    /// Once ENet has sent: the send threads go when none of it reached them (an ENet that binds its sends inside).
    /// Only outside a capture.
    void CheckCapture();
    uint64_t Now() const;

    EnetServerDef m_def;
    RoomService m_service;
    RoomDirectory* m_directory = nullptr;
    ENetHost* m_host = nullptr;
    std::unique_ptr<DatagramReceiver> m_receiver;
    std::unique_ptr<DatagramSender> m_sender;
    bool m_senderChecked = false;
    uint16_t m_port = 0;
    uint64_t m_startUs = 0;
    std::vector<Link> m_links;
    std::vector<PeerId> m_queued;      ///< peers with batches waiting for the end of the tick
    std::vector<ENetPacket*> m_relays; ///< this tick's messages, one packet each, until the tick's flush
    uint64_t m_tickStart = 0;
    uint64_t m_nextLobby = 0;
    TransportStats m_transport;
};

/// Initialises ENet once per process; false when it cannot.
bool InitEnet();

} // namespace server
