#pragma once

#include "platform/net/wire/protocol.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace server::cluster {

/// Wall-clock milliseconds since 1970: tickets cross machines, so they expire by the calendar, not a node's uptime.
uint64_t WallMillis();

/// Signs and checks join tickets with the cluster's shared secret (libsodium's crypto_auth, HMAC-SHA-512-256, on a
/// key hashed from the secret). Every node of a cluster holds the same secret, so any node can vouch for a seat on
/// any other.
class TicketSigner {
public:
    explicit TicketSigner(std::string_view secret);

    void Sign(net::JoinTicket& ticket) const;
    /// Why `ticket` is no good on `node` for `player` at `nowMs`; empty when it is.
    std::string Check(const net::JoinTicket& ticket, const std::string& node, const std::string& player,
                      uint64_t nowMs) const;

private:
    std::array<uint8_t, 32> Mac(const net::JoinTicket& ticket) const;

    std::array<uint8_t, 32> m_key{};
};

} // namespace server::cluster
