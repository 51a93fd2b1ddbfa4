#pragma once

#include "platform/net/wire/fault_mode.h"
#include "platform/net/wire/protocol.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace net {

/// What a poll of the session found, in arrival order.
struct SessionEvent {
    enum class Kind { Message, Disconnected };
    Kind kind = Kind::Message;
    Message message;    ///< Kind::Message
    std::string reason; ///< Kind::Disconnected: why, in words
};

/// One client's connection to the room service: ENet underneath, the protocol's messages on top, and the
/// service clock kept in step by pings. Not thread-safe: one thread connects, sends and polls.
class ClientSession {
public:
    ClientSession();
    ~ClientSession();
    ClientSession(const ClientSession&) = delete;
    ClientSession& operator=(const ClientSession&) = delete;

    /// Starts connecting to `host:port` and greets the service with `hello` once the link is up. False, with one
    /// line in `error`, when the address does not resolve or no socket can be made.
    bool Connect(const std::string& host, uint16_t port, Hello hello, std::string& error);
    /// Leaves at once; no event follows.
    void Close();
    /// Loss and lag on incoming datagrams from now on (see FaultMode).
    bool SetFaultMode(const FaultMode& mode);

    /// Queues a client-to-service message: poses go unreliable and sequenced, pings unsequenced, the rest reliable.
    void Send(const Message& message);
    /// Sends what is queued now rather than at the next poll.
    void Flush();
    /// Receives everything that arrived, answers the clock, and appends what the caller must see to `out`.
    void Poll(std::vector<SessionEvent>& out);

    /// The link is up and the service welcomed this client (or the session is moving to another node of the
    /// cluster, which the caller never sees: see Redirect).
    bool welcomed() const { return m_welcomed || m_redirect.active; }
    bool connecting() const { return m_host != nullptr && !m_welcomed; }
    /// Service time in microseconds, in step with every other client; never goes back. 0 before the welcome.
    uint64_t serviceTime();
    /// Round-trip time of the last clock ping, microseconds.
    uint64_t roundTrip() const { return m_rtt; }
    /// UDP payload bytes this client has sent and received since it connected (ENet's own counts).
    uint64_t bytesSent() const;
    uint64_t bytesReceived() const;
    /// The local end's UDP port, for tests.
    uint16_t localPort() const;
    /// The UDP socket, for a caller that waits on many sessions at once; -1 when not connecting or connected.
    int socketHandle() const;

private:
    void OnMessage(Message message, std::vector<SessionEvent>& out);
    void SendPing(uint64_t now);
    void Closed(std::string reason, std::vector<SessionEvent>& out);
    /// Moves to the node a Redirect names and asks again there; false when that node cannot even be dialled.
    bool FollowRedirect(const Redirect& redirect, std::string& error);
    /// The redirect's node did not answer: the room is refused and the session goes back where it came from.
    void GiveUpRedirect(std::string reason, std::vector<SessionEvent>& out);
    /// Swallows what a move to another node says again (its welcome, its lobby's end); true when `message` goes on.
    bool PassOnDuringRedirect(const Message& message);

    ENetHost* m_host = nullptr;
    ENetPeer* m_peer = nullptr;
    Hello m_hello;
    bool m_linked = false;
    bool m_welcomed = false;
    std::string m_refusal; ///< what the service said before it disconnected

    // The service clock: service = local + offset, from the ping with the smallest round trip of the last few.
    struct ClockSample {
        uint64_t rtt = 0;
        int64_t offset = 0;
    };
    std::array<ClockSample, 8> m_samples{};
    size_t m_sampleCount = 0, m_sampleNext = 0;
    int64_t m_offset = 0;
    uint64_t m_rtt = 0;
    uint64_t m_nextPing = 0;
    int m_pingsSent = 0;
    uint64_t m_lastServiceTime = 0;

    std::unique_ptr<FaultInjector> m_faults;

    // Where this session is connected, and a move to another node of a cluster that the caller must not notice:
    // after its welcome the session asks there what it asked here (a ticket join, or the same room creation).
    std::string m_hostName;
    uint16_t m_port = 0;
    std::optional<CreateRoom> m_lastCreate;
    struct Redirecting {
        bool active = false;
        bool returning = false; ///< going back to the origin after the redirect's node failed
        int hops = 0;
        Redirect redirect;
        std::string originHost;
        uint16_t originPort = 0;
    };
    Redirecting m_redirect;
    std::vector<std::span<const uint8_t>> m_items; ///< the messages of the packet being read
};

} // namespace net
