/*
 * Walks a datagram the way ENet's own parser would, but only reads it: first the peer id and
 * flags, then command after command until the bytes are used up exactly. The first check that
 * fails rejects the whole datagram. Each length is compared with the bytes left before the fields
 * it covers are read.
 */
#include "server/datagram_filter.h"

#include "platform/net/wire/wire_limits.h"

#include <enet/enet.h>

#include <cstddef>
#include <cstring>

namespace server {
namespace {

// Copies the bytes out, since a field may sit at any address and a cast pointer could be
// misaligned.
template <class T> T Read(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

uint16_t Net16(const uint8_t* at) {
    return ENET_NET_TO_HOST_16(Read<uint16_t>(at));
}
uint32_t Net32(const uint8_t* at) {
    return ENET_NET_TO_HOST_32(Read<uint32_t>(at));
}

} // namespace

bool AcceptDatagram(std::span<const uint8_t> datagram, size_t peerCount) {
    const size_t size = datagram.size();
    if (size < sizeof(uint16_t) || size > ENET_PROTOCOL_MAXIMUM_MTU) {
        return false;
    }
    const uint8_t* data = datagram.data();
    const uint16_t rawPeer = Net16(data);
    const uint16_t flags = rawPeer & ENET_PROTOCOL_HEADER_FLAG_MASK;
    const uint16_t peerId = rawPeer & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    if (flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) {
        return false;
    }
    // With 64 peers, ids 0 to 63 pass, and so does the reserved maximum id.
    if (peerId != ENET_PROTOCOL_MAXIMUM_PEER_ID && peerId >= peerCount) {
        return false;
    }
    // The sent time is optional: commands start at byte 4 with it and at byte 2 without.
    size_t at = (flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader)
                                                              : offsetof(ENetProtocolHeader, sentTime);
    if (at >= size) {
        return false;
    }
    while (at < size) {
        if (size - at < sizeof(ENetProtocolCommandHeader)) {
            return false;
        }
        const uint8_t command = data[at] & ENET_PROTOCOL_COMMAND_MASK;
        const uint8_t channel = data[at + 1];
        const size_t commandSize = enet_protocol_command_size(command);
        // Once the fixed part is known to fit, the length fields read below lie inside the
        // datagram.
        if (command == ENET_PROTOCOL_COMMAND_NONE || command >= ENET_PROTOCOL_COMMAND_COUNT || commandSize == 0 ||
            size - at < commandSize) {
            return false;
        }
        // A connect may only come to the connect id, and everything else only to a real peer.
        if ((command == ENET_PROTOCOL_COMMAND_CONNECT) != (peerId == ENET_PROTOCOL_MAXIMUM_PEER_ID)) {
            return false;
        }
        const uint8_t* cmd = data + at;
        size_t payload = 0;
        switch (command) {
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
            payload = Net16(cmd + offsetof(ENetProtocolSendReliable, dataLength));
            break;
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
            payload = Net16(cmd + offsetof(ENetProtocolSendUnreliable, dataLength));
            break;
        case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
            payload = Net16(cmd + offsetof(ENetProtocolSendUnsequenced, dataLength));
            break;
        // Both fragment kinds share one layout. The total is checked too, because a small fragment
        // can announce a far larger message.
        case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
            payload = Net16(cmd + offsetof(ENetProtocolSendFragment, dataLength));
            if (Net32(cmd + offsetof(ENetProtocolSendFragment, totalLength)) > net::kMaxMessageBytes) {
                return false;
            }
            break;
        default:
            break;
        }
        const bool carriesData = command >= ENET_PROTOCOL_COMMAND_SEND_RELIABLE &&
                                 (command <= ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED ||
                                  command == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT);
        if (carriesData && (channel >= net::kChannelCount || payload > net::kMaxMessageBytes)) {
            return false;
        }
        // The fixed part is known to fit, so the subtraction cannot wrap. In a 20-byte datagram, a
        // 6-byte reliable send at byte 4 leaves 10: a payload of 10 ends the walk, 11 is rejected.
        if (size - at - commandSize < payload) {
            return false;
        }
        at += commandSize + payload;
    }
    return true;
}

} // namespace server
