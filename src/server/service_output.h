#pragma once

#include <cstdint>
#include <span>

namespace server {

/// A connection as the room service knows it; the transport picks the numbers.
using PeerId = uint32_t;

/// Why the service ends a connection; carried as ENet's disconnect data so a client can tell.
enum class DisconnectReason : uint32_t {
    Left = 0,           ///< the client went away
    Shutdown = 1,       ///< the service is stopping
    Abuse = 2,          ///< too many malformed, out-of-bounds or unauthorised messages
    VersionRefused = 3, ///< the client plays another game or protocol version
    Full = 4,           ///< the service holds its maximum of peers
};

const char* ToString(DisconnectReason reason);

/// Where the room service's messages go. The ENet front end implements it; tests and the fuzz harness record.
class ServiceOutput {
public:
    virtual ~ServiceOutput() = default;
    /// Sends the same message to every peer listed; the bytes are valid only during the call.
    virtual void Send(std::span<const PeerId> peers, uint8_t channel, std::span<const uint8_t> bytes) = 0;
    /// Ends a connection after what was already sent to it.
    virtual void Disconnect(PeerId peer, DisconnectReason reason) = 0;
};

} // namespace server
