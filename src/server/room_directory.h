#pragma once

#include "platform/net/wire/protocol.h"
#include "server/service_output.h"

#include <optional>
#include <string>

namespace server {

class RoomService;

/// A room as the shared directory of several nodes holds it: the lobby's view and whether it takes joins.
struct RoomRecord {
    net::LobbyRoom entry;
    bool open = true;
};

/// The room service's window on the other nodes of a cluster. Every call is made on the room thread and returns
/// at once: the directory's own work (and its waiting on the network) happens elsewhere.
class RoomDirectory {
public:
    virtual ~RoomDirectory() = default;

    /// Hands the service what the directory learnt since the last call: rooms of other nodes, answers to claims.
    virtual void Deliver(RoomService& service) = 0;
    /// Asks for `name` across the cluster; answered later through RoomService::OnNameClaimed for `peer`.
    virtual void Claim(PeerId peer, const std::string& name) = 0;
    /// One of this node's rooms changed (or was just created).
    virtual void Publish(const RoomRecord& room) = 0;
    /// One of this node's rooms is gone; its name is free again.
    virtual void Withdraw(const std::string& name) = 0;
    /// The least loaded other node that can take a new room; none when every other node is full or unknown.
    virtual std::optional<net::Redirect> PlaceElsewhere() = 0;
    /// Sends `player` to the node that holds `room`, with a ticket; none when that node is not known.
    virtual std::optional<net::Redirect> RedirectTo(const std::string& room, const std::string& player) = 0;
    /// Why a ticket presented by `player` is not good on this node; empty when it is.
    virtual std::string CheckTicket(const net::JoinTicket& ticket, const std::string& player) const = 0;
};

} // namespace server
