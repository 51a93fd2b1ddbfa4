#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace server {

/// Decides, before ENet parses a received datagram, whether it can be one of ours: ENet's header with a peer id
/// the host has (or the connect id), no compression or checksum (neither end uses them), and a walk of its
/// commands in which every command is known, within the datagram, on one of the protocol's channels, and no
/// message or fragmented whole is larger than a message may be. Anything else is dropped unread.
bool AcceptDatagram(std::span<const uint8_t> datagram, size_t peerCount);

} // namespace server
