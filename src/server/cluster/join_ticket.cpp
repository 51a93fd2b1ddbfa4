/*
 * Derives a signing key from the cluster's secret and uses it to authenticate join tickets. Sign
 * and Check both go through Mac, so the byte layout there is a contract between nodes: changing it
 * makes nodes refuse each other's tickets.
 */
#include "server/cluster/join_ticket.h"

#include <sodium.h>

#include <chrono>
#include <stdexcept>
#include <vector>

namespace server::cluster {
namespace {

static_assert(crypto_auth_KEYBYTES == 32 && crypto_auth_BYTES == 32);

// Length-prefixed fields, so no two different tickets sign the same bytes.
void PutField(std::vector<uint8_t>& out, std::string_view s) {
    // Low byte first, so a length of 300 is written as 44, 1. Two bytes hold lengths up to 65535.
    out.push_back(uint8_t(s.size()));
    out.push_back(uint8_t(s.size() >> 8));
    out.insert(out.end(), s.begin(), s.end());
}

} // namespace

uint64_t WallMillis() {
    return uint64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

TicketSigner::TicketSigner(std::string_view secret) {
    // A positive result means libsodium was already initialised, so only a negative one is a
    // failure.
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium could not be initialised");
    }
    // Used as the hash key, so the same secret hashed under another text gives a different key.
    static constexpr std::string_view kContext = "arena cluster join ticket key";
    crypto_generichash(m_key.data(), m_key.size(), reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                       reinterpret_cast<const unsigned char*>(kContext.data()), kContext.size());
}

std::array<uint8_t, 32> TicketSigner::Mac(const net::JoinTicket& ticket) const {
    std::vector<uint8_t> bytes;
    PutField(bytes, ticket.node);
    PutField(bytes, ticket.room);
    PutField(bytes, ticket.player);
    // Shifting fixes the byte order whatever the machine: 258 becomes 2, 1 and six zeros.
    for (int i = 0; i < 8; ++i) {
        bytes.push_back(uint8_t(ticket.expiresMs >> (8 * i)));
    }
    std::array<uint8_t, 32> mac{};
    crypto_auth(mac.data(), bytes.data(), bytes.size(), m_key.data());
    return mac;
}

void TicketSigner::Sign(net::JoinTicket& ticket) const {
    ticket.mac = Mac(ticket);
}

std::string TicketSigner::Check(const net::JoinTicket& ticket, const std::string& node, const std::string& player,
                                uint64_t nowMs) const {
    const std::array<uint8_t, 32> expected = Mac(ticket);
    // Compared first and in constant time, so the messages below quote only fields whose signature
    // matched.
    if (sodium_memcmp(expected.data(), ticket.mac.data(), expected.size()) != 0) {
        return "its signature does not match";
    }
    if (ticket.node != node) {
        return "it is for node \"" + ticket.node + "\", not this one";
    }
    if (ticket.player != player) {
        return "it is for player \"" + ticket.player + "\"";
    }
    // A ticket is refused from the very millisecond it expires, and the subtraction cannot go
    // below zero. Expiry 5000 checked at 7500 reads 2 s.
    if (ticket.expiresMs <= nowMs) {
        return "it expired " + std::to_string((nowMs - ticket.expiresMs) / 1000) + " s ago";
    }
    return {};
}

} // namespace server::cluster
