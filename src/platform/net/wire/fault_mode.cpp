/*
 * Simulates loss and lag on the datagrams one ENet host receives. Attach runs first: it seeds the
 * generator, opens the relay socket and works out where to send datagrams back to. Filter then
 * drops, passes or queues each arrival, and Release, called regularly with MonotonicMicros time,
 * posts the due ones to the host, where they go through Filter a second time.
 */
#include "platform/net/wire/fault_mode.h"

#include <chrono>
#include <cstring>

namespace net {

uint64_t MonotonicMicros() {
    return uint64_t(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

FaultInjector::~FaultInjector() {
    if (m_relay != ENET_SOCKET_NULL) {
        enet_socket_destroy(m_relay);
    }
}

bool FaultInjector::Attach(ENetHost* host, const FaultMode& mode) {
    m_mode = mode;
    m_random.seed(mode.seed);
    if (m_relay == ENET_SOCKET_NULL) {
        m_relay = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
        // Port zero lets the system pick a free one; it is read back below because Filter
        // recognises the relay by host and port.
        ENetAddress local{};
        enet_address_set_host_ip(&local, "127.0.0.1");
        if (m_relay == ENET_SOCKET_NULL || enet_socket_bind(m_relay, &local) != 0 ||
            enet_socket_get_address(m_relay, &m_relayAddress) != 0) {
            return false;
        }
    }
    enet_socket_get_address(host->socket, &m_hostAddress);
    // Keeps the port but replaces the host part, since a socket bound to all interfaces reports no
    // usable destination.
    enet_address_set_host_ip(&m_hostAddress, "127.0.0.1");
    return true;
}

int FaultInjector::Filter(ENetHost* host) {
    const ENetAddress& from = host->receivedAddress;
    // Tested before loss and delay, so a datagram that was already held is not dropped or held
    // again.
    if (from.host == m_relayAddress.host && from.port == m_relayAddress.port) {
        // A held datagram coming back: restore where it first came from and let ENet read it.
        constexpr size_t kTag = sizeof(enet_uint32) + sizeof(enet_uint16);
        if (host->receivedDataLength < kTag) {
            return 1;
        }
        std::memcpy(&host->receivedAddress.host, host->receivedData, sizeof(enet_uint32));
        std::memcpy(&host->receivedAddress.port, host->receivedData + sizeof(enet_uint32), sizeof(enet_uint16));
        // The ranges overlap, so this must be memmove.
        std::memmove(host->receivedData, host->receivedData + kTag, host->receivedDataLength - kTag);
        host->receivedDataLength -= kTag;
        return 0;
    }
    if (m_mode.dropShare > 0.0 && std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < m_mode.dropShare) {
        return 1;
    }
    if (m_mode.delaySeconds <= 0.0) {
        return 0;
    }
    Held held;
    // A delay of 0.25 s makes it due 250000 microseconds from now.
    held.due = MonotonicMicros() + uint64_t(m_mode.delaySeconds * 1e6);
    held.from = from;
    held.bytes.resize(sizeof(enet_uint32) + sizeof(enet_uint16) + host->receivedDataLength);
    std::memcpy(held.bytes.data(), &from.host, sizeof(enet_uint32));
    std::memcpy(held.bytes.data() + sizeof(enet_uint32), &from.port, sizeof(enet_uint16));
    std::memcpy(held.bytes.data() + sizeof(enet_uint32) + sizeof(enet_uint16), host->receivedData,
                host->receivedDataLength);
    m_held.push_back(std::move(held));
    return 1;
}

void FaultInjector::Release(uint64_t nowUs) {
    // Stopping at the first one not yet due works because, under one delay, the queue is in due
    // order.
    while (!m_held.empty() && m_held.front().due <= nowUs) {
        ENetBuffer buffer;
        buffer.data = m_held.front().bytes.data();
        buffer.dataLength = m_held.front().bytes.size();
        enet_socket_send(m_relay, &m_hostAddress, &buffer, 1);
        m_held.pop_front();
    }
}

} // namespace net
