#pragma once

#include "server/cluster/cluster_config.h"
#include "server/cluster/directory_worker.h"
#include "server/cluster/join_ticket.h"
#include "server/room_directory.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace server::cluster {

/// One `arena-server` as a node of a cluster: the room service's directory, answered on the room thread from
/// the latest view the directory's own thread (DirectoryWorker) keeps of Redis.
class ClusterNode final : public RoomDirectory {
public:
    explicit ClusterNode(ClusterDef def);

    /// Before Start: false, with one line in `error`, when Redis answers and a live node of another address
    /// already goes by this node's name. An unreachable Redis is no reason to refuse: the node then serves alone.
    bool NameIsFree(std::string& error) const;
    void Start() { m_worker.Start(); }
    void Stop() { m_worker.Stop(); }
    /// For the status line: the link to Redis, the other nodes and their rooms.
    std::string StatusText() const;

    void Deliver(RoomService& service) override;
    void Claim(PeerId peer, const std::string& name) override;
    void Publish(const RoomRecord& room) override;
    void Withdraw(const std::string& name) override;
    std::optional<net::Redirect> PlaceElsewhere() override;
    std::optional<net::Redirect> RedirectTo(const std::string& room, const std::string& player) override;
    std::string CheckTicket(const net::JoinTicket& ticket, const std::string& player) const override;

private:
    const NodeRecord* FindNode(const std::string& name) const;

    ClusterDef m_def;
    TicketSigner m_signer;
    DirectoryWorker m_worker;
    std::vector<NodeRecord> m_nodes;
    std::unordered_map<std::string, std::string> m_roomNodes; ///< other nodes' rooms: which node holds each
};

} // namespace server::cluster
