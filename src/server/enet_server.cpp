#include "server/enet_server.h"

#include "platform/net/wire/wire_limits.h"
#include "server/datagram_filter.h"
#include "server/enet_memory.h"

#include <enet/enet.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

namespace server {
namespace {

// ENet reads at most this many datagrams in one service call.
constexpr uint32_t kDatagramsPerServiceCall = 256;
// Service calls one tick may take to empty the socket.
constexpr int kMaxReceiveRounds = 64;
// A PeerId's low bits are its ENet slot; ENet's peer ids fit them.
constexpr unsigned kSlotBits = 12;
constexpr PeerId kSlotMask = (PeerId(1) << kSlotBits) - 1;
static_assert(ENET_PROTOCOL_MAXIMUM_PEER_ID <= kSlotMask);

uint64_t MonotonicUs() {
    return uint64_t(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// The filter runs inside enet_host_service, on the thread that polls; ENet's host has no user data, so that
// thread names the counters to bump before it polls.
thread_local TransportStats* t_polling = nullptr;

int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent*) {
    if (AcceptDatagram({host->receivedData, host->receivedDataLength}, host->peerCount)) {
        return 0;
    }
    if (t_polling) {
        ++t_polling->datagramsFiltered;
    }
    return 1;
}

enet_uint32 PacketFlags(uint8_t channel) {
    return channel == net::kChannelReliable ? ENET_PACKET_FLAG_RELIABLE
           : channel == net::kChannelClock  ? ENET_PACKET_FLAG_UNSEQUENCED
                                            : 0;
}

std::string AddressText(const ENetAddress& address) {
    char ip[64] = "?";
    enet_address_get_host_ip(&address, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(address.port);
}

} // namespace

bool InitEnet() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = EnetMemory::Install(); });
    return ok;
}

EnetServer::EnetServer(const net::MessagePolicy& policy, EnetServerDef def)
    : m_def(std::move(def)), m_service(policy, m_def.limits, *this) {}

EnetServer::~EnetServer() {
    // The send threads finish with the socket before ENet closes it.
    m_sender.reset();
    const EnetMemory::Scope pooled;
    ReleaseRelays();
    if (m_host) {
        enet_host_destroy(m_host);
    }
}

bool EnetServer::Open(std::string& error) {
    if (!InitEnet()) {
        error = "ENet could not be initialised";
        return false;
    }
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, m_def.bind.c_str()) != 0) {
        error = "--bind " + m_def.bind + ": not an IPv4 address";
        return false;
    }
    address.port = m_def.port;
    m_host = enet_host_create(&address, m_def.maxPeers, net::kChannelCount, 0, 0);
    if (!m_host) {
        error = "cannot listen on UDP " + m_def.bind + ":" + std::to_string(m_def.port) +
                " (in use, or not an address of this machine)";
        return false;
    }
    // Room for a few hundred milliseconds of traffic, so a moment without the CPU does not turn into loss (the
    // kernel caps it at net.core.rmem_max and wmem_max).
    enet_socket_set_option(m_host->socket, ENET_SOCKOPT_RCVBUF, int(m_def.socketBufferBytes));
    enet_socket_set_option(m_host->socket, ENET_SOCKOPT_SNDBUF, int(m_def.socketBufferBytes));
    m_host->maximumPacketSize = net::kMaxMessageBytes;
    m_host->maximumWaitingData = m_def.maxWaitingData;
    m_host->duplicatePeers = m_def.peersPerAddress;
    m_host->intercept = Intercept;
    m_links.resize(m_host->peerCount);
    ENetAddress bound{};
    enet_socket_get_address(m_host->socket, &bound);
    m_port = bound.port;
    m_startUs = MonotonicUs();
    m_receiver = std::make_unique<DatagramReceiver>(m_host->socket);
    if (m_def.sendThreads > 0) {
        m_sender = std::make_unique<DatagramSender>(m_host->socket, m_def.sendThreads, m_def.sendCpus);
    }
    return true;
}

uint32_t EnetServer::datagramsOut() const {
    return m_host ? m_host->totalSentPackets : 0;
}

void EnetServer::Handoff() {
    if (m_sender) {
        m_sender->Handoff();
    }
}

void EnetServer::CheckCapture() {
    if (!m_sender || m_senderChecked || m_host->totalSentPackets == 0) {
        return;
    }
    m_senderChecked = true;
    if (m_sender->captured() == 0) {
        std::fprintf(stderr, "arena-server: ENet sends past the send threads; the room thread sends itself\n");
        m_sender.reset();
    }
}

uint64_t EnetServer::Now() const {
    return MonotonicUs() - m_startUs;
}

void EnetServer::SetDirectory(RoomDirectory* directory) {
    m_directory = directory;
    m_service.SetDirectory(directory);
}

void EnetServer::Poll(int timeoutMs) {
    bool busy = false;
    {
        const EnetMemory::Scope pooled;
        const DatagramReceiver::Scope reading(m_receiver.get());
        const DatagramSender::Capture capture(m_sender.get());
        busy = HandleEvents(timeoutMs);
        if (m_directory) {
            m_service.SetTime(Now());
            m_directory->Deliver(m_service);
            m_service.PublishToDirectory();
        }
        // Every room change goes to every client in the lobby: paced, a room that filled player by player costs
        // each of them one update rather than one per join, and rooms filling all at once cannot swamp the
        // service. A change after a quiet spell goes at once.
        if (const uint64_t now = MonotonicUs(); now >= m_nextLobby && m_service.lobbyChanged()) {
            m_service.Flush();
            m_nextLobby = now + uint64_t(m_def.lobbyEveryUs);
        }
        FlushBatches();
        enet_host_flush(m_host);
    }
    Handoff();
    CheckCapture();
    // A datagram costs the kernel far more than the bytes in it, so a busy host serves in ticks: what arrives
    // meanwhile waits in the socket, and what a tick sends goes out batched, one datagram per peer.
    if (busy && m_def.tickUs > 0) {
        std::this_thread::sleep_until(
            std::chrono::steady_clock::time_point(std::chrono::microseconds(m_tickStart + uint64_t(m_def.tickUs))));
    }
}

bool EnetServer::HandleEvents(int timeoutMs) {
    ENetEvent event;
    t_polling = &m_transport;
    uint32_t readBefore = m_host->totalReceivedPackets;
    int result = enet_host_service(m_host, &event, 0);
    if (result == 0 && timeoutMs > 0 && !m_receiver->pending()) {
        // The wait for traffic happens here rather than inside ENet, so nothing ENet queued for the send threads
        // waits with it. Datagrams already read ahead are not in the socket to wake it, so they never wait.
        Handoff();
        enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
        enet_socket_wait(m_host->socket, &condition, enet_uint32(timeoutMs));
        readBefore = m_host->totalReceivedPackets;
        result = enet_host_service(m_host, &event, 0);
    }
    m_tickStart = MonotonicUs();
    bool busy = false;
    for (int rounds = 1;; ++rounds) {
        // ENet stops reading at its quota, and also at a connection or a disconnection, which it hands back at
        // once (a message waits for the read to finish): either way the socket may hold more.
        const bool mayHoldMore = (result > 0 && event.type != ENET_EVENT_TYPE_RECEIVE) ||
                                 m_host->totalReceivedPackets - readBefore >= kDatagramsPerServiceCall;
        for (; result > 0; result = enet_host_check_events(m_host, &event)) {
            busy = true;
            m_service.SetTime(Now());
            Handle(event);
        }
        if (result < 0) {
            // A socket error is the network's, not the service's: note it (sparingly) and keep serving.
            const uint64_t n = ++m_transport.serviceErrors;
            if ((n & (n - 1)) == 0) {
                std::fprintf(stderr, "arena-server: enet_host_service failed (%llu times so far); carrying on\n",
                             (unsigned long long)n);
            }
            break;
        }
        // The tick takes everything waiting in the socket: a backlog left for the next one only grows until the
        // kernel drops datagrams and reliable commands time out. The cap on rounds still lets a flood's tick send.
        if (!mayHoldMore || rounds >= kMaxReceiveRounds) {
            break;
        }
        readBefore = m_host->totalReceivedPackets;
        result = enet_host_service(m_host, &event, 0);
    }
    return busy;
}

void EnetServer::Handle(ENetEvent& event) {
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
        Link& link = m_links[size_t(event.peer - m_host->peers)];
        // The use count wraps within the id's high bits, never to an id of 0.
        link.uses = (link.uses + 1) & (~PeerId(0) >> kSlotBits);
        link.uses += link.uses == 0;
        const PeerId id = link.uses << kSlotBits | PeerId(event.peer - m_host->peers);
        if (!m_service.OnConnect(id, AddressText(event.peer->address))) {
            ++m_transport.connectionsRefused;
            event.peer->data = nullptr;
            enet_peer_disconnect_later(event.peer, uint32_t(DisconnectReason::Full));
            break;
        }
        event.peer->data = reinterpret_cast<void*>(uintptr_t(id));
        link.id = id;
        link.peer = event.peer;
        // A fixed packet throttle: ENet would otherwise drop poses whenever round trips wobble, and the stream is
        // far too small to be the cause of any congestion.
        enet_peer_throttle_configure(event.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, 0, 0);
        break;
    }
    case ENET_EVENT_TYPE_RECEIVE: {
        const PeerId id = PeerId(reinterpret_cast<uintptr_t>(event.peer->data));
        if (id != 0) {
            m_service.OnReceive(id, event.channelID, {event.packet->data, event.packet->dataLength});
        }
        enet_packet_destroy(event.packet);
        break;
    }
    case ENET_EVENT_TYPE_DISCONNECT: {
        const PeerId id = PeerId(reinterpret_cast<uintptr_t>(event.peer->data));
        event.peer->data = nullptr;
        if (id != 0) {
            if (Link* link = Find(id)) {
                Unlink(*link);
            }
            m_service.OnDisconnect(id);
        }
        break;
    }
    case ENET_EVENT_TYPE_NONE:
        break;
    }
}

void EnetServer::Send(std::span<const PeerId> peers, uint8_t channel, std::span<const uint8_t> bytes) {
    if (channel >= net::kChannelCount) {
        return;
    }
    // Made on the first recipient still connected, and then shared by every recipient for whom it is all this
    // tick brings on the channel: one packet, one copy of the bytes, however many peers.
    ENetPacket* relay = nullptr;
    for (PeerId id : peers) {
        Link* found = Find(id);
        if (!found) {
            continue;
        }
        if (!relay) {
            relay = enet_packet_create(bytes.data(), bytes.size(), PacketFlags(channel));
            if (!relay) {
                return;
            }
            // The tick's own reference: ENet frees a packet once the last peer that took it is done with it, and
            // this one must outlive every peer's use until the tick ends (ReleaseRelays).
            ++relay->referenceCount;
            m_relays.push_back(relay);
        }
        Link& link = *found;
        Pending& pending = link.out[channel];
        if (pending.count == 0) {
            pending.relay = uint32_t(m_relays.size() - 1);
        } else {
            if (pending.count == 1) {
                const ENetPacket* first = m_relays[pending.relay];
                pending.batch.Add({first->data, first->dataLength});
            }
            pending.batch.Add(bytes);
        }
        ++pending.count;
        if (!link.queued) {
            link.queued = true;
            m_queued.push_back(id);
        }
    }
}

void EnetServer::ReleaseRelays() {
    for (ENetPacket* relay : m_relays) {
        if (--relay->referenceCount == 0) {
            enet_packet_destroy(relay);
        }
    }
    m_relays.clear();
}

void EnetServer::FlushBatches() {
    for (PeerId id : m_queued) {
        if (Link* link = Find(id)) {
            FlushLink(*link);
        }
    }
    m_queued.clear();
    ReleaseRelays();
}

void EnetServer::FlushLink(Link& link) {
    link.queued = false;
    for (uint8_t channel = 0; channel < net::kChannelCount; ++channel) {
        Pending& pending = link.out[channel];
        if (pending.count == 1) {
            // A refused send takes no reference, so the tick's release frees the packet if nobody took it.
            enet_peer_send(link.peer, channel, m_relays[pending.relay]);
        } else if (pending.count > 1) {
            pending.batch.Drain([&](std::span<const uint8_t> bytes) {
                ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), PacketFlags(channel));
                if (packet && enet_peer_send(link.peer, channel, packet) != 0) {
                    enet_packet_destroy(packet);
                }
            });
        }
        pending.count = 0;
    }
}

EnetServer::Link* EnetServer::Find(PeerId id) {
    const size_t slot = id & kSlotMask;
    return slot < m_links.size() && m_links[slot].id == id && id != 0 ? &m_links[slot] : nullptr;
}

void EnetServer::Unlink(Link& link) {
    for (Pending& pending : link.out) {
        pending.batch.Drain([](std::span<const uint8_t>) {});
        pending.count = 0;
    }
    link.id = 0;
    link.peer = nullptr;
    link.queued = false;
}

void EnetServer::Disconnect(PeerId id, DisconnectReason reason) {
    Link* link = Find(id);
    if (!link) {
        return;
    }
    // What the service said last (a refusal's reason) goes out before the goodbye.
    FlushLink(*link);
    link->peer->data = nullptr;
    enet_peer_disconnect_later(link->peer, uint32_t(reason));
    Unlink(*link);
}

void EnetServer::Shutdown(int graceMs) {
    if (!m_host) {
        return;
    }
    const EnetMemory::Scope pooled;
    const DatagramReceiver::Scope reading(m_receiver.get());
    const DatagramSender::Capture capture(m_sender.get());
    m_service.SetTime(Now());
    m_service.Shutdown();
    FlushBatches();
    enet_host_flush(m_host);
    Handoff();
    const uint64_t until = MonotonicUs() + uint64_t(graceMs) * 1000;
    ENetEvent event;
    t_polling = &m_transport;
    while (MonotonicUs() < until && m_host->connectedPeers > 0) {
        if (enet_host_service(m_host, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) {
            enet_packet_destroy(event.packet);
        }
        Handoff();
    }
}

} // namespace server
