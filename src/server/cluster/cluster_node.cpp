/*
 * Answers the room service's directory questions from two local caches, m_nodes and m_roomNodes,
 * which only Deliver changes. Claim, Publish and Withdraw post requests to the worker, and the
 * answer to a claim comes back through a later Deliver. PlaceElsewhere and RedirectTo read the
 * caches, so their answers are as fresh as the last Deliver. NameIsFree stands apart: it opens its
 * own link to Redis, because it runs before the worker starts.
 */
#include "server/cluster/cluster_node.h"

#include "server/cluster/redis_link.h"
#include "server/room_service.h"

#include <algorithm>

namespace server::cluster {

ClusterNode::ClusterNode(ClusterDef def) : m_def(def), m_signer(def.secret), m_worker(def) {}

std::string ClusterNode::StatusText() const {
    if (!m_worker.linked()) {
        return "cluster node " + m_def.nodeName + ": Redis at " + m_def.redisHost + ":" +
               std::to_string(m_def.redisPort) + " unreachable, serving this node's rooms alone";
    }
    return "cluster node " + m_def.nodeName + ": Redis linked, " + std::to_string(m_worker.otherNodes()) +
           " other nodes, " + std::to_string(m_roomNodes.size()) + " rooms elsewhere";
}

bool ClusterNode::NameIsFree(std::string& error) const {
    RedisLink link;
    if (!link.Connect(m_def.redisHost, m_def.redisPort, 1000, error)) {
        return true;
    }
    RedisReply reply = link.Command({"GET", keys::Node(m_def.nodeName)});
    std::string why;
    const std::optional<NodeRecord> other =
        reply && !IsNil(reply.get()) ? ParseNode(ReplyText(reply.get()), why) : std::nullopt;
    // A record with this node's own address does not block the name: it can be left from an
    // earlier run here that has not expired yet. A missing or unreadable record counts as free
    // too.
    if (other && (other->host != m_def.publicHost || other->port != m_def.publicPort)) {
        error = "--node-name " + m_def.nodeName + ": a live node at " + other->host + ":" +
                std::to_string(other->port) + " has that name (a node gone without stopping keeps it for " +
                std::to_string(int(m_def.ttlSeconds)) + " s)";
        return false;
    }
    return true;
}

void ClusterNode::Deliver(RoomService& service) {
    m_worker.SetLoad(service.roomCount(), service.peerCount());
    DirectoryUpdate update = m_worker.TakeUpdate();
    // The node list arrives whole or not at all, while rooms arrive as changes: a filled entry
    // adds or replaces a room, an empty one removes it. The service and m_roomNodes must change
    // together, as RedirectTo looks up the rooms the service shows.
    if (update.nodes) {
        m_nodes = std::move(*update.nodes);
    }
    for (auto& [name, room] : update.rooms) {
        if (room) {
            m_roomNodes[name] = room->node;
            service.SetRemoteRoom(room->room);
        } else {
            m_roomNodes.erase(name);
            service.RemoveRemoteRoom(name);
        }
    }
    // Claims are answered last, so the service already knows the remote rooms of the same update
    // when it acts on them.
    for (const ClaimAnswer& answer : update.claims) {
        service.OnNameClaimed(answer.peer, answer.name, answer.granted);
    }
}

void ClusterNode::Claim(PeerId peer, const std::string& name) {
    // A claim needs only the name; the peer travels along so that Deliver can hand the answer to
    // the right one.
    m_worker.Post(DirectoryRequest{DirectoryRequest::Kind::Claim, peer, RoomRecord{{name, 0, 0, {}}, true}});
}

void ClusterNode::Publish(const RoomRecord& room) {
    m_worker.Post(DirectoryRequest{DirectoryRequest::Kind::Publish, 0, room});
}

void ClusterNode::Withdraw(const std::string& name) {
    m_worker.Post(DirectoryRequest{DirectoryRequest::Kind::Withdraw, 0, RoomRecord{{name, 0, 0, {}}, false}});
}

const NodeRecord* ClusterNode::FindNode(const std::string& name) const {
    // The pointer goes into m_nodes and is good only until the next Deliver replaces the list.
    auto it = std::find_if(m_nodes.begin(), m_nodes.end(), [&](const NodeRecord& n) { return n.node == name; });
    return it == m_nodes.end() ? nullptr : &*it;
}

std::optional<net::Redirect> ClusterNode::PlaceElsewhere() {
    const NodeRecord* best = nullptr;
    for (const NodeRecord& node : m_nodes) {
        if (node.node == m_def.nodeName || node.rooms >= node.maxRooms) {
            continue;
        }
        // Fewest peers wins, and rooms break a tie: of (10 peers, 3 rooms), (10, 2) and (12, 0),
        // the second is taken. Equal nodes keep the earlier one.
        if (!best || std::tie(node.peers, node.rooms) < std::tie(best->peers, best->rooms)) {
            best = &node;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    net::Redirect redirect{net::RoomOp::Create, best->host, best->port, {}};
    redirect.ticket.node = best->node;
    return redirect;
}

std::optional<net::Redirect> ClusterNode::RedirectTo(const std::string& room, const std::string& player) {
    auto it = m_roomNodes.find(room);
    const NodeRecord* node = it == m_roomNodes.end() ? nullptr : FindNode(it->second);
    // A room may still be listed after its node has left m_nodes; there is then no address to send
    // the player to.
    if (!node) {
        return std::nullopt;
    }
    net::Redirect redirect{net::RoomOp::Join, node->host, node->port, {}};
    // The expiry is a wall-clock time in milliseconds, 10 s giving now + 10000. The receiving node
    // compares it with its own clock in CheckTicket, so the machines' clocks must agree closely.
    // Sign comes after all the fields are filled in.
    redirect.ticket =
        net::JoinTicket{node->node, room, player, WallMillis() + uint64_t(m_def.ticketSeconds * 1000), {}};
    m_signer.Sign(redirect.ticket);
    return redirect;
}

std::string ClusterNode::CheckTicket(const net::JoinTicket& ticket, const std::string& player) const {
    return m_signer.Check(ticket, m_def.nodeName, player, WallMillis());
}

} // namespace server::cluster
