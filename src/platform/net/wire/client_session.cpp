/*
 * Runs one ENet client link: Connect opens a socket and dials, Poll drains ENet's events and
 * decodes packets, and OnMessage keeps clock and redirect traffic to itself and appends the rest
 * to the caller's list. A redirect replaces the whole ENet host, so m_redirect remembers the
 * origin and what was asked until the move ends. Greeting, pings and timeouts advance only while
 * the caller keeps polling.
 */
#include "platform/net/wire/client_session.h"

#include "platform/net/wire/message_batch.h"
#include "platform/net/wire/wire_limits.h"

#include <enet/enet.h>

namespace net {
namespace {

// The filter runs inside enet_host_service on the polling thread; it finds its session's injector here.
thread_local FaultInjector* t_faults = nullptr;

// Returning 0 tells ENet to process the datagram as usual.
int ENET_CALLBACK FaultFilter(ENetHost* host, ENetEvent*) {
    return t_faults ? t_faults->Filter(host) : 0;
}

// The static runs the initialisation once per process, so a failure is remembered and not tried
// again.
bool InitEnetOnce() {
    static const bool ok = enet_initialize() == 0;
    return ok;
}

// Quick pings until the clock has a few samples, then one a second to follow drift and route changes.
constexpr int kQuickPings = 8;
constexpr uint64_t kQuickPingUs = 50'000;
constexpr uint64_t kPingUs = 1'000'000;
constexpr enet_uint32 kRedirectTimeoutMs = 2000;

} // namespace

ClientSession::ClientSession() = default;

ClientSession::~ClientSession() {
    Close();
}

// True means only that dialling began; the outcome shows up in Poll. Close runs first and resets
// m_redirect, so `host` must not refer to a string inside it.
bool ClientSession::Connect(const std::string& host, uint16_t port, Hello hello, std::string& error) {
    Close();
    if (!InitEnetOnce()) {
        error = "ENet could not be initialised";
        return false;
    }
    ENetAddress address{};
    if (enet_address_set_host(&address, host.c_str()) != 0) {
        error = "room service address \"" + host + "\" does not resolve";
        return false;
    }
    address.port = port;
    // Bound at once (any address, a free port), so the fault mode knows where to send held datagrams back to.
    ENetAddress local{};
    local.host = ENET_HOST_ANY;
    local.port = 0;
    m_host = enet_host_create(&local, 1, kChannelCount, 0, 0);
    if (!m_host) {
        error = "no UDP socket for the room service connection";
        return false;
    }
    // A packet may carry a batch of messages, so the limit is a multiple of one message's.
    m_host->maximumPacketSize = kMaxMessageBytes * 64;
    m_peer = enet_host_connect(m_host, &address, kChannelCount, 0);
    if (!m_peer) {
        error = "cannot start connecting to " + host + ":" + std::to_string(port);
        Close();
        return false;
    }
    m_hello = std::move(hello);
    m_hostName = host;
    m_port = port;
    return true;
}

void ClientSession::Close() {
    if (m_host) {
        // Disconnecting this way notifies the service at once and raises no event. It must come
        // before the host is destroyed, which frees the peer.
        if (m_peer && m_linked) {
            enet_peer_disconnect_now(m_peer, 0);
        }
        enet_host_destroy(m_host);
    }
    m_host = nullptr;
    m_peer = nullptr;
    m_linked = m_welcomed = false;
    m_refusal.clear();
    m_offset = 0;
    m_sampleCount = m_sampleNext = 0;
    m_rtt = 0;
    m_pingsSent = 0;
    m_lastServiceTime = 0;
    m_faults.reset();
    m_redirect = Redirecting{};
}

// Needs an open host, and the injector goes away with it, so the mode has to be set again after
// each Connect.
bool ClientSession::SetFaultMode(const FaultMode& mode) {
    if (!m_host) {
        return false;
    }
    if (!mode.active()) {
        m_faults.reset();
        m_host->intercept = nullptr;
        return true;
    }
    if (!m_faults) {
        m_faults = std::make_unique<FaultInjector>();
    }
    m_host->intercept = FaultFilter;
    return m_faults->Attach(m_host, mode);
}

// Anything sent before the link is up is dropped, not queued.
void ClientSession::Send(const Message& message) {
    if (!m_peer || !m_linked) {
        return;
    }
    // Kept because a redirect may require the same creation to be asked again at another node.
    if (const auto* create = std::get_if<CreateRoom>(&message)) {
        m_lastCreate = *create;
    }
    const std::vector<uint8_t> bytes = Encode(message);
    uint8_t channel = kChannelReliable;
    enet_uint32 flags = ENET_PACKET_FLAG_RELIABLE;
    // A lost pose is not resent, and one that arrives after a newer one is discarded. Pings are
    // not resent either, as the wait would be measured as round-trip time.
    if (std::holds_alternative<Pose>(message)) {
        channel = kChannelPose;
        flags = 0;
    } else if (std::holds_alternative<Ping>(message)) {
        channel = kChannelClock;
        flags = ENET_PACKET_FLAG_UNSEQUENCED;
    }
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
    // ENet takes ownership of the packet only when the send succeeds.
    if (packet && enet_peer_send(m_peer, channel, packet) != 0) {
        enet_packet_destroy(packet);
    }
}

void ClientSession::Flush() {
    if (m_host) {
        enet_host_flush(m_host);
    }
}

void ClientSession::Poll(std::vector<SessionEvent>& out) {
    if (!m_host) {
        return;
    }
    const uint64_t now = MonotonicMicros();
    if (m_faults) {
        m_faults->Release(now);
    }
    // Set for the service loop and cleared on both ways out, so another session polled on this
    // thread does not run through this injector.
    t_faults = m_faults.get();
    ENetEvent event;
    int result = enet_host_service(m_host, &event, 0);
    while (result > 0 && m_host) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            // Must be set before the greeting, since Send drops everything while it is false.
            m_linked = true;
            if (m_redirect.active) {
                enet_peer_timeout(m_peer, 0, 0, 0); // linked: ENet's own patience again
            }
            Send(m_hello);
            SendPing(now);
            break;
        case ENET_EVENT_TYPE_RECEIVE: {
            // The spans in m_items point into the packet, so it is destroyed only after the loop.
            // An item that does not decode is skipped and the rest are still handled.
            m_items.clear();
            SplitBatch({event.packet->data, event.packet->dataLength}, m_items);
            for (std::span<const uint8_t> item : m_items) {
                Decoded decoded = Decode(item);
                if (decoded.message) {
                    OnMessage(std::move(*decoded.message), out);
                }
            }
            enet_packet_destroy(event.packet);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            // On the way out to another node a disconnect means going back to the origin; on the
            // way back it ends the session like any other.
            if (m_redirect.active && !m_redirect.returning) {
                GiveUpRedirect("the room's node at " + m_redirect.redirect.host + ":" +
                                   std::to_string(m_redirect.redirect.port) + " did not answer",
                               out);
                break;
            }
            // The service's own words win; otherwise m_linked tells a lost link from one that
            // never came up. This has to be read before Closed clears the flag.
            std::string reason = !m_refusal.empty() ? m_refusal
                                 : m_linked         ? "the connection to the room service was lost"
                                                    : "the room service did not answer";
            Closed(std::move(reason), out);
            t_faults = nullptr;
            return;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
        }
        result = enet_host_service(m_host, &event, 0);
    }
    t_faults = nullptr;
    if (m_welcomed && now >= m_nextPing) {
        SendPing(now);
    }
    Flush();
}

void ClientSession::OnMessage(Message message, std::vector<SessionEvent>& out) {
    if (const auto* redirect = std::get_if<Redirect>(&message)) {
        // Two hops at most: a node sends a creation on only when it is full itself, so a second full node means
        // the cluster is.
        std::string error;
        // With hops at 0 or 1 the session moves; at 2 FollowRedirect is not called, so `error`
        // stays empty and the failure says the cluster is full.
        if (m_redirect.hops >= 2 || !FollowRedirect(*redirect, error)) {
            out.push_back(SessionEvent{SessionEvent::Kind::Message,
                                       RoomFailed{redirect->op, error.empty() ? "no node of the cluster has room"
                                                                              : error.substr(0, kMaxReasonBytes)},
                                       {}});
        }
        return;
    }
    if (const auto* pong = std::get_if<Pong>(&message)) {
        const uint64_t now = MonotonicMicros();
        // The service echoes our own send time; the check keeps the unsigned subtraction from
        // wrapping.
        if (pong->clientTime <= now) {
            // The offset of the quickest round trip of the last few is the least skewed by queueing.
            m_rtt = now - pong->clientTime;
            // The reply is taken to have spent half the round trip under way. Sent at 1000,
            // received at 41000 with service time 500000: rtt is 40000, service time now is
            // 520000, and the offset is 479000.
            m_samples[m_sampleNext] = ClockSample{m_rtt, int64_t(pong->serviceTime + m_rtt / 2) - int64_t(now)};
            m_sampleNext = (m_sampleNext + 1) % m_samples.size();
            m_sampleCount = std::min(m_sampleCount + 1, m_samples.size());
            const ClockSample* best = &m_samples[0];
            // Scans only filled slots, because an unused one has rtt 0 and would win.
            for (size_t i = 1; i < m_sampleCount; ++i) {
                if (m_samples[i].rtt < best->rtt) {
                    best = &m_samples[i];
                }
            }
            m_offset = best->offset;
        }
        return;
    }
    if (const auto* welcome = std::get_if<Welcome>(&message)) {
        m_welcomed = true;
        // A first estimate from ENet's round trip, in milliseconds, so the clock is usable at
        // once; the next accepted pong replaces it.
        const uint64_t rtt = m_peer ? uint64_t(m_peer->roundTripTime) * 1000 : 0;
        m_offset = int64_t(welcome->serviceTime + rtt / 2) - int64_t(MonotonicMicros());
    } else if (const auto* refused = std::get_if<Refused>(&message)) {
        // Held back here and delivered as the reason when the disconnect follows.
        m_refusal = refused->reason;
        return;
    }
    if (m_redirect.active && !PassOnDuringRedirect(message)) {
        return;
    }
    out.push_back(SessionEvent{SessionEvent::Kind::Message, std::move(message), {}});
}

void ClientSession::SendPing(uint64_t now) {
    Send(Ping{now});
    ++m_pingsSent;
    // The count is already raised, so pings 1 to 7 schedule the next 50 ms later and the eighth
    // waits a second. Close resets it, so a new link starts quickly again.
    m_nextPing = now + (m_pingsSent < kQuickPings ? kQuickPingUs : kPingUs);
}

// Unlike Close, this reports the end to the caller. The host may already be null after a failed
// Connect, which enet_host_destroy accepts.
void ClientSession::Closed(std::string reason, std::vector<SessionEvent>& out) {
    enet_host_destroy(m_host);
    m_host = nullptr;
    m_peer = nullptr;
    m_linked = m_welcomed = false;
    SessionEvent event;
    event.kind = SessionEvent::Kind::Disconnected;
    event.reason = std::move(reason);
    out.push_back(std::move(event));
    m_faults.reset();
}

bool ClientSession::FollowRedirect(const Redirect& redirect, std::string& error) {
    // Worked on as a copy, because Connect resets the member.
    Redirecting moving = m_redirect;
    // Only the first hop records the origin: going from A to B to C, the way back still leads to
    // A.
    if (!moving.active) {
        moving.originHost = m_hostName;
        moving.originPort = m_port;
    }
    moving.active = true;
    moving.returning = false;
    ++moving.hops;
    moving.redirect = redirect;
    const std::optional<CreateRoom> create = m_lastCreate;
    const Hello hello = m_hello;
    if (!Connect(redirect.host, redirect.port, hello, error)) {
        // Still linked to nothing: go home so the game keeps its lobby.
        moving.returning = true;
        std::string ignored;
        if (Connect(moving.originHost, moving.originPort, hello, ignored)) {
            m_redirect = moving;
        }
        m_lastCreate = create;
        error = "the room's node at " + redirect.host + ":" + std::to_string(redirect.port) + ": " + error;
        return false;
    }
    // A node the directory still lists but that does not answer is given up on soon, not after ENet's 5 to 30 s.
    enet_peer_timeout(m_peer, 0, kRedirectTimeoutMs, kRedirectTimeoutMs);
    m_redirect = moving;
    m_lastCreate = create;
    return true;
}

void ClientSession::GiveUpRedirect(std::string reason, std::vector<SessionEvent>& out) {
    const Redirecting moving = m_redirect;
    const std::optional<CreateRoom> create = m_lastCreate;
    std::string error;
    if (!Connect(moving.originHost, moving.originPort, m_hello, error)) {
        Closed(std::move(reason), out);
        return;
    }
    // Restored after Connect cleared it. While it is active, welcomed() stays true, so the caller
    // sees a failed room and not a lost connection.
    m_redirect = moving;
    m_redirect.returning = true;
    m_lastCreate = create;
    out.push_back(SessionEvent{
        SessionEvent::Kind::Message, RoomFailed{moving.redirect.op, reason.substr(0, kMaxReasonBytes)}, {}});
}

// On the way out, the new node's welcome triggers the repeated request, and Joined or RoomFailed
// ends the move and goes on to the caller. On the way back nothing is asked, as the failure was
// already reported, and the lobby's LobbyJoined ends the move.
bool ClientSession::PassOnDuringRedirect(const Message& message) {
    if (std::holds_alternative<Welcome>(message)) {
        if (m_redirect.returning) {
            return false;
        }
        if (m_redirect.redirect.op == RoomOp::Join) {
            Send(TicketJoin{m_redirect.redirect.ticket});
        } else if (m_lastCreate) {
            Send(*m_lastCreate);
        }
        return false;
    }
    if (std::holds_alternative<LobbyJoined>(message)) {
        if (m_redirect.returning) {
            m_redirect = Redirecting{};
        }
        return false;
    }
    if (std::holds_alternative<Joined>(message) || std::holds_alternative<RoomFailed>(message)) {
        m_redirect = Redirecting{};
    }
    return true;
}

uint64_t ClientSession::serviceTime() {
    if (!m_welcomed) {
        return 0;
    }
    const int64_t t = int64_t(MonotonicMicros()) + m_offset;
    // Negative times are clamped before the unsigned conversion. If a new offset gives 4998000
    // after 5000000 was returned, 5000000 is repeated until the clock catches up.
    m_lastServiceTime = std::max(m_lastServiceTime, uint64_t(std::max<int64_t>(t, 0)));
    return m_lastServiceTime;
}

// The system chose the port at bind time, so it is read back from the socket; 0 without a host.
uint16_t ClientSession::localPort() const {
    ENetAddress address{};
    if (m_host) {
        enet_socket_get_address(m_host->socket, &address);
    }
    return address.port;
}

} // namespace net

namespace net {

// A redirect opens a new socket, so a caller that waits on the handle must read it again after
// polling.
int ClientSession::socketHandle() const {
    return m_host ? int(m_host->socket) : -1;
}

// Counted per ENet host, so it starts from zero again after a redirect too.
uint64_t ClientSession::bytesSent() const {
    return m_host ? m_host->totalSentData : 0;
}

uint64_t ClientSession::bytesReceived() const {
    return m_host ? m_host->totalReceivedData : 0;
}

} // namespace net
