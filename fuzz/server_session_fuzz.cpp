// The room service's whole message handling, fed a script of events from six fake peers: connects, disconnects,
// raw bytes, well-formed messages that get past the greeting into rooms, and time. After every event the rooms
// must hold together; everything the service sends is batched per peer and channel as the ENet host does, and
// each batch must split back into exactly the messages sent, every one of which must decode.
#include "platform/net/wire/message_batch.h"
#include "platform/net/wire/message_policy.h"
#include "platform/net/wire/protocol.h"
#include "platform/net/wire/wire_limits.h"
#include "server/room_service.h"

#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Drives a RoomService with events read from the fuzz bytes and aborts when a rule is broken. Each
// turn of the loop reads an operation and a peer, makes the matching service call and then checks
// the rooms. What the service sends arrives in CheckedOutput, which keeps it twice, once batched
// and once as a plain copy. The two are compared when a queue is drained: on a flush event, on a
// disconnect, or at the end.
struct CheckedOutput : server::ServiceOutput {
    struct Queue {
        net::BatchWriter batch;
        std::deque<std::vector<uint8_t>> sent;
    };
    // Entries are created on first use and are not erased on disconnect, so a peer id that
    // connects again reuses a queue that was already drained.
    std::map<std::pair<server::PeerId, uint8_t>, Queue> queues;

    // The bytes are copied into sent because the span is only a view of the caller's memory. A
    // send to nobody counts as a failure.
    void Send(std::span<const server::PeerId> peers, uint8_t channel, std::span<const uint8_t> bytes) override {
        if (peers.empty()) {
            std::abort();
        }
        for (server::PeerId peer : peers) {
            Queue& q = queues[{peer, channel}];
            q.batch.Add(bytes);
            q.sent.emplace_back(bytes.begin(), bytes.end());
        }
    }
    // Messages queued before the disconnect must still come through whole, so both copies are
    // compared and emptied here.
    void Disconnect(server::PeerId peer, server::DisconnectReason) override {
        for (uint8_t channel = 0; channel < net::kChannelCount; ++channel) {
            Drain(queues[{peer, channel}]);
        }
    }
    void DrainAll() {
        for (auto& [key, q] : queues) {
            Drain(q);
        }
    }
    // Unpacks the batch and matches it against sent in order. If A, B and C were sent, they may be
    // packed as [A, B] and [C] or otherwise, but the items must come out as A, B, C. Anything left
    // in sent afterwards was lost in batching.
    static void Drain(Queue& q) {
        std::vector<std::span<const uint8_t>> items;
        q.batch.Drain([&](std::span<const uint8_t> packet) {
            if (packet.size() > net::kMaxBatchBytes) {
                std::abort();
            }
            items.clear();
            if (!net::SplitBatch(packet, items)) {
                std::abort();
            }
            for (std::span<const uint8_t> item : items) {
                // The empty test must come first, since front() on an empty deque is undefined. It
                // also catches a batch that yields more items than were sent.
                if (q.sent.empty() ||
                    !std::equal(item.begin(), item.end(), q.sent.front().begin(), q.sent.front().end()) ||
                    !net::Decode(item).message) {
                    std::abort();
                }
                q.sent.pop_front();
            }
        });
        if (!q.sent.empty()) {
            std::abort();
        }
    }
};

// The policy is loaded on first use and shared by later inputs, so the file is not read for each
// one. If it cannot be loaded the run aborts.
const net::MessagePolicy& Policy() {
    static const net::MessagePolicy policy = [] {
        net::MessagePolicy p;
        std::string error;
        if (!p.Load(net::MessagePolicy::DefaultPath(), error)) {
            std::abort();
        }
        return p;
    }();
    return policy;
}

// Hands out the input one byte at a time. Past the end Byte() returns 0, so an event cut short
// still completes with zeros, and more() then ends the loop.
struct Script {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
};

// A message a real client could send, shaped by the script so it reaches rooms, objects and calls.
net::Message Plausible(Script& s, server::PeerId peer) {
    // The actor comes from the script and not from the peer's real number, so a message can name a
    // view of somebody else's. Bytes 7 and 5 give actor 2 and view 2 * kViewsPerActor + 2.
    const int32_t actor = 1 + s.Byte() % 6;
    const int32_t view = actor * net::kViewsPerActor + 1 + s.Byte() % 4;
    const std::string room = s.Byte() % 2 ? "a" : "b";
    const auto& calls = Policy().calls();
    const auto& insts = Policy().instantiations();
    switch (s.Byte() % 9) {
    case 0:
        return net::Hello{s.Byte() % 8 ? "0.1" : "9", "cn", "p" + std::to_string(peer)};
    case 1:
        return net::CreateRoom{s.Byte() % 4 ? room : "", uint8_t(s.Byte() % 5), {{"p", int32_t(s.Byte()), true}}};
    case 2:
        return net::JoinRoom{room};
    case 3:
        return net::LeaveRoom{};
    case 4: {
        // The modulus needs at least one instantiation rule in the policy; the call case below
        // needs a call rule likewise.
        const net::InstantiationRule& rule = insts[s.Byte() % insts.size()];
        net::Instantiate m;
        m.viewId = view;
        m.templateName = rule.templateName;
        for (net::ValueType t : rule.data) {
            // Only strings get a string; any other declared type is filled with the integer 1.
            m.data.push_back(t == net::ValueType::String ? net::Value(std::string("x")) : net::Value(int32_t(1)));
        }
        return m;
    }
    case 5: {
        const net::CallRule& rule = calls[s.Byte() % calls.size()];
        net::Call m;
        m.viewId = rule.via == net::CallVia::Scene ? 1 : view;
        m.name = rule.name;
        m.target = net::Target(s.Byte() % 4);
        m.targetActor = actor;
        m.sendTime = uint64_t(s.Byte()) << 16;
        // A byte divisible by 8 ends the list early, so calls can arrive with too few arguments.
        // Each argument is the integer 1, whatever type the rule declares.
        for (size_t i = 0; i < rule.args.size() && s.Byte() % 8; ++i) {
            m.args.push_back(int32_t(1));
        }
        return m;
    }
    case 6:
        return net::Destroy{view};
    case 7:
        return net::Pose{view, s.Byte(), 0, {}, {}};
    default:
        return net::SetRoomOpen{bool(s.Byte() % 2)};
    }
}

// Checks the links in both directions: the peer's room must be the one registered under its name,
// and that room must list the peer's actor with this peer id. The master and each object's owner
// must also be members. The count() tests come before at(), which would throw on a missing actor.
void CheckRooms(const server::RoomService& service) {
    for (server::PeerId p = 1; p <= 6; ++p) {
        const server::PeerState* peer = service.peer(p);
        if (!peer || !peer->room) {
            continue;
        }
        const server::Room* room = service.room(peer->room->name);
        if (room != peer->room || !room->members.count(peer->actor) || room->members.at(peer->actor).peer != p ||
            !room->members.count(room->master)) {
            std::abort();
        }
        for (const auto& [id, object] : room->objects) {
            if (!room->members.count(object.owner)) {
                std::abort();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckedOutput output;
    server::ServiceLimits limits;
    // The limits are small enough for a script to reach: six peer ids compete for five places, and
    // Plausible can pick four views per actor where three objects are allowed.
    limits.maxRooms = 3;
    limits.objectsPerPeer = 3;
    limits.maxPeers = 5;
    server::RoomService service(Policy(), limits, output);
    uint64_t now = 0;
    Script s{data, size};
    while (s.more()) {
        const uint8_t op = s.Byte();
        // Ids run from 1 to 6, the same range that CheckRooms walks.
        const server::PeerId peer = 1 + s.Byte() % 6;
        switch (op % 6) {
        case 0:
            service.OnConnect(peer, "fuzz");
            break;
        case 1:
            service.OnDisconnect(peer);
            break;
        case 2: {
            const size_t n = std::min<size_t>(s.Byte(), s.size - s.at);
            service.OnReceive(peer, 0, {s.data + s.at, n});
            s.at += n;
            break;
        }
        case 3:
            // Time only moves forward, by 0 to 2,550,000 per event.
            now += uint64_t(s.Byte()) * 10'000;
            service.SetTime(now);
            break;
        case 4:
            service.Flush();
            output.DrainAll();
            break;
        default:
            service.OnReceive(peer, 0, net::Encode(Plausible(s, peer)));
            break;
        }
        CheckRooms(service);
    }
    // Shutdown comes before the last drain so that anything it sends is checked too.
    service.Shutdown();
    output.DrainAll();
    return 0;
}
