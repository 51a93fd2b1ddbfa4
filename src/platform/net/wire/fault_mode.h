#pragma once

#include <enet/enet.h>

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace net {

/// Loss and lag for tests and the load generator, in-process: a share of incoming datagrams is dropped and the
/// rest are held for a while before ENet reads them, so neither the machine's network nor other programs change.
struct FaultMode {
    double dropShare = 0.0;    ///< 0 to 1
    double delaySeconds = 0.0; ///< added to every datagram that is kept
    uint64_t seed = 1;         ///< the drops are the same for the same seed and traffic

    bool active() const { return dropShare > 0.0 || delaySeconds > 0.0; }
};

/// Applies a FaultMode to one ENet host through its receive filter. Held datagrams are sent back to the host's
/// own socket from a second loopback socket when their time is up, tagged with the address they first came
/// from, and the filter gives them to ENet as if they had just arrived from there.
class FaultInjector {
public:
    FaultInjector() = default;
    ~FaultInjector();
    FaultInjector(const FaultInjector&) = delete;
    FaultInjector& operator=(const FaultInjector&) = delete;

    /// Starts applying `mode` to `host`; false when the loopback socket cannot be made.
    bool Attach(ENetHost* host, const FaultMode& mode);
    /// Called by the host's filter for every received datagram: 1 swallows it, 0 lets ENet read it.
    int Filter(ENetHost* host);
    /// Sends the held datagrams whose delay is over back to the host.
    void Release(uint64_t nowUs);

private:
    struct Held {
        uint64_t due = 0;
        ENetAddress from{};
        std::vector<uint8_t> bytes;
    };

    FaultMode m_mode;
    std::mt19937_64 m_random;
    ENetSocket m_relay = ENET_SOCKET_NULL;
    ENetAddress m_relayAddress{};
    ENetAddress m_hostAddress{};
    std::deque<Held> m_held;
};

uint64_t MonotonicMicros();

} // namespace net
