/*
 * Runs one thread that keeps this node's presence in Redis and brings the other nodes' presence
 * back. The room thread posts requests into an inbox and collects results from an outbox, both
 * under one mutex; the maps of rooms and nodes belong to the worker alone. Each pass of the loop
 * links if needed, handles requests, beats, resyncs when due and then sleeps in poll. One
 * connection carries commands and the other the subscription, because a subscribed connection
 * accepts hardly anything else. A lost connection ends in Unlink, and the next successful Link
 * registers the node again from m_own.
 */
#include "server/cluster/directory_worker.h"

#include "server/cluster/join_ticket.h"

#include <algorithm>
#include <cstdio>
#include <hiredis/hiredis.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

namespace server::cluster {
namespace {

// Claims or renews a room: its name key and its record expire together, and only the name's holder may renew.
// KEYS: claim, record; ARGV: node, ttl ms, record json. 0 when another node holds the name.
constexpr std::string_view kRenewScript = R"(
local holder = redis.call('GET', KEYS[1])
if holder and holder ~= ARGV[1] then return 0 end
redis.call('SET', KEYS[1], ARGV[1], 'PX', ARGV[2])
redis.call('SET', KEYS[2], ARGV[3], 'PX', ARGV[2])
return 1)";

// Frees a room's name if this node holds it, and drops its record. KEYS: claim, record; ARGV: node.
constexpr std::string_view kReleaseScript = R"(
if redis.call('GET', KEYS[1]) == ARGV[1] then redis.call('DEL', KEYS[1]) end
redis.call('DEL', KEYS[2])
return 1)";

// Bounds each connect and each wait for a reply. Link opens two connections in turn, so it can
// take longer than this.
constexpr int kRedisTimeoutMs = 1000;
constexpr auto kRelinkEvery = std::chrono::milliseconds(500);
constexpr size_t kMaxReported = 1000;
constexpr size_t kMgetBatch = 256;

void Log(const std::string& line) {
    std::fprintf(stderr, "arena-server: cluster: %s\n", line.c_str());
}

// User plus system time of the whole process, so with several busy threads the share worked out
// from it can pass 100 percent.
uint64_t CpuUs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return uint64_t(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1'000'000 +
           uint64_t(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

} // namespace

// m_def is declared before m_ttlMs, so the lifetime is read from the member after the move and not
// from the emptied parameter. A ttlSeconds of 6 becomes "6000", the text that PX gets in each
// command.
DirectoryWorker::DirectoryWorker(ClusterDef def)
    : m_def(std::move(def)), m_ttlMs(std::to_string(int64_t(m_def.ttlSeconds * 1000))) {
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

// The worker polls m_wake, so the thread must be joined before the descriptor is closed.
DirectoryWorker::~DirectoryWorker() {
    Stop();
    if (m_wake >= 0) {
        close(m_wake);
    }
}

// The CPU baseline is set before the thread exists, so the first beat measures from here without a
// race. m_stop is not reset anywhere, so a stopped worker cannot be started again.
void DirectoryWorker::Start() {
    m_cpuUs = CpuUs();
    m_cpuAt = Clock::now();
    m_thread = std::thread([this] { Run(); });
}

// Returns at once when the thread was not started or is already joined, which lets the destructor
// call it after an explicit Stop. The flag is set before the wake, so the thread finds it when
// poll returns.
void DirectoryWorker::Stop() {
    if (!m_thread.joinable()) {
        return;
    }
    m_stop = true;
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(m_wake, &one, sizeof one);
    m_thread.join();
}

// The request is queued before the wake is written, so a woken worker finds it. The write happens
// outside the lock, so the worker does not wake only to wait for the mutex.
void DirectoryWorker::Post(DirectoryRequest request) {
    {
        std::lock_guard lock(m_mutex);
        m_inbox.push_back(std::move(request));
    }
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(m_wake, &one, sizeof one);
}

// Leaves an empty outbox behind, so each answer is handed over once. Rooms are keyed by name: a
// room that opens and closes between two calls arrives only as gone.
DirectoryUpdate DirectoryWorker::TakeUpdate() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_outbox, DirectoryUpdate{});
}

void DirectoryWorker::SetLoad(size_t rooms, size_t peers) {
    m_rooms = rooms;
    m_peers = peers;
}

void DirectoryWorker::Run() {
    auto nextBeat = Clock::now();
    auto nextLink = Clock::now();
    auto nextResync =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_def.resyncSeconds));
    const auto beat = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_def.beatSeconds));
    bool everLinked = false, toldUnreachable = false;
    while (!m_stop) {
        auto now = Clock::now();
        // Beats and resyncs below need a link, but requests are handled without one, so a failed
        // attempt does not end the pass.
        if (!m_linked && now >= nextLink) {
            if (Link()) {
                Register();
            }
            // Register can lose the link again, so m_linked decides here and not the result of
            // Link.
            if (m_linked) {
                Log(std::string(everLinked ? "Redis is back at " : "registered with Redis at ") + m_def.redisHost +
                    ":" + std::to_string(m_def.redisPort) + " as node " + m_def.nodeName);
                everLinked = true;
                // Register has just beaten and read the rooms, so both timers start afresh.
                nextBeat = Clock::now() + beat;
                nextResync = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(m_def.resyncSeconds));
            } else {
                // Told once for a node that has never been linked; later losses are logged by
                // Unlink.
                if (!everLinked && !toldUnreachable) {
                    toldUnreachable = true;
                    Log("Redis at " + m_def.redisHost + ":" + std::to_string(m_def.redisPort) + " unreachable (" +
                        m_commands.error() + "); serving this node's rooms alone until it answers");
                }
                nextLink = now + kRelinkEvery;
            }
        }
        std::vector<DirectoryRequest> requests;
        {
            // The swap keeps the lock short: requests run against Redis without holding up Post.
            std::lock_guard lock(m_mutex);
            requests.swap(m_inbox);
        }
        for (const DirectoryRequest& request : requests) {
            Handle(request);
        }
        now = Clock::now();
        if (now >= nextBeat) {
            // Keeps the rhythm, but drops missed beats instead of catching up on them all. With a
            // beat of 2 s due at 10 s, running at 10.3 s sets the next to 12 s; running at 17 s
            // sets it to 17 s, so one more follows at once and then the one at 19 s.
            nextBeat = std::max(nextBeat + beat, now);
            Beat();
        }
        // Pub/sub messages are not stored, so this periodic reread repairs whatever the channel
        // did not deliver.
        if (m_linked && now >= nextResync) {
            nextResync =
                now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_def.resyncSeconds));
            ReadRooms();
        }
        // Pushes a retry time that has already passed into the future, both after a link lost in
        // this pass and after a slow connect. An attempt begun at 0 ms that times out at 1000 ms
        // had set 500 ms; here it becomes 1500 ms.
        if (!m_linked && now >= nextLink) {
            nextLink = now + kRelinkEvery;
        }
        Wait(m_linked ? nextBeat : std::min(nextBeat, nextLink));
    }
    // A clean stop takes this node out at once rather than after its keys expire.
    if (m_linked) {
        // Release asks Redis who holds the name, so rooms whose name belongs to another node leave
        // that node's claim alone.
        for (const auto& [name, room] : m_own) {
            Release(name);
        }
        m_commands.Command({"DEL", keys::Node(m_def.nodeName)});
    }
    Unlink();
}

// Sleeps until the deadline, a post or channel traffic, but at most 500 ms, so a resync that is
// due is noticed even though it is not part of `until`. A deadline already past gives 0, and poll
// only looks.
void DirectoryWorker::Wait(Clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    pollfd fds[2] = {{m_wake, POLLIN, 0}, {m_channel.fd(), POLLIN, 0}};
    const int n = m_channel.connected() ? 2 : 1;
    if (poll(fds, nfds_t(n), int(std::clamp<int64_t>(left, 0, 500))) <= 0) {
        return;
    }
    if (fds[0].revents & POLLIN) {
        uint64_t count = 0;
        // Reading sets the eventfd back to zero, so many posts cost one wake. This is harmless
        // because Run empties the whole inbox afterwards; reading after the swap could swallow the
        // wake of a newer request.
        [[maybe_unused]] ssize_t r = read(m_wake, &count, sizeof count);
    }
    // Any event counts, not just POLLIN, so a hang-up also reaches ReadChannel, where the failed
    // read unlinks.
    if (n == 2 && fds[1].revents) {
        ReadChannel();
    }
}

bool DirectoryWorker::Link() {
    std::string error;
    if (!m_commands.Connect(m_def.redisHost, m_def.redisPort, kRedisTimeoutMs, error) ||
        !m_channel.Connect(m_def.redisHost, m_def.redisPort, kRedisTimeoutMs, error)) {
        // The command connection may already be open when the channel fails, and half a link is
        // not kept.
        m_commands.Close();
        return false;
    }
    // Subscribing comes before Register reads the rooms, so a change made during that read waits
    // on the channel instead of being missed. The confirmation is consumed here and does not show
    // up in ReadChannel.
    RedisReply subscribed = m_channel.Command({"SUBSCRIBE", keys::kChannel});
    if (!subscribed || IsError(subscribed.get())) {
        Unlink();
        return false;
    }
    m_linked = true;
    return true;
}

// May be called repeatedly: only the step from linked to unlinked is logged, and a stop stays
// silent. m_nodes and m_remote are kept, so the last known view stands until the next link rereads
// it.
void DirectoryWorker::Unlink() {
    const bool was = m_linked;
    const std::string why = !m_commands.error().empty() ? m_commands.error() : m_channel.error();
    m_commands.Close();
    m_channel.Close();
    m_linked = false;
    if (was && !m_stop) {
        Log("Redis at " + m_def.redisHost + ":" + std::to_string(m_def.redisPort) + " unreachable (" +
            (why.empty() ? "connection lost" : why) + "); serving this node's rooms alone");
    }
}

// Marks of names held elsewhere are dropped first, because Beat skips marked names and the other
// node may have let go since. Beat must precede ReadRooms, which ignores rooms of nodes that are
// not yet in m_nodes.
void DirectoryWorker::Register() {
    m_heldElsewhere.clear();
    Beat();
    for (const auto& [name, room] : m_own) {
        if (!m_linked) {
            return;
        }
        DirectoryNews news{DirectoryNews::Kind::Room, NodeRoom{m_def.nodeName, room}};
        m_commands.Command({"PUBLISH", keys::kChannel, ToJson(news)});
    }
    ReadRooms();
}

// The CPU share covers the time since the previous call: 250000 us used over 1000000 us of wall
// time gives 25. The baseline then moves forward, so an extra call would shorten the span the next
// beat reports.
std::string DirectoryWorker::NodeJson() {
    const auto now = Clock::now();
    const uint64_t cpu = CpuUs();
    const double wall = std::chrono::duration<double, std::micro>(now - m_cpuAt).count();
    if (wall > 0) {
        m_cpu = double(cpu - m_cpuUs) * 100.0 / wall;
    }
    m_cpuUs = cpu;
    m_cpuAt = now;
    NodeRecord self{m_def.nodeName, m_def.publicHost, m_def.publicPort, m_rooms.load(),
                    m_peers.load(), m_def.maxRooms,   m_def.maxPeers,   m_cpu,
                    WallMillis()};
    return ToJson(self);
}

void DirectoryWorker::Beat() {
    if (!m_linked) {
        return;
    }
    // Commands are queued here and their replies read below, so a beat with many rooms costs about
    // one round trip instead of one per room.
    m_commands.Append({"SET", keys::Node(m_def.nodeName), NodeJson(), "PX", m_ttlMs});
    for (const auto& [name, room] : m_own) {
        if (!m_heldElsewhere.count(name)) {
            const std::string record = ToJson(NodeRoom{m_def.nodeName, room});
            m_commands.Append({"EVAL", kRenewScript, "2", keys::Claim(name), keys::Room(m_def.nodeName, name),
                               m_def.nodeName, m_ttlMs, record});
        }
    }
    // Replies come back in the order of the commands, so the first belongs to the node's own key.
    if (!m_commands.Next()) {
        return Unlink();
    }
    // Must visit the same names in the same order as the loop above, or replies would be matched
    // to the wrong rooms. Marking a name here is fine, since only names already passed are added.
    for (const auto& [name, room] : m_own) {
        if (m_heldElsewhere.count(name)) {
            continue;
        }
        RedisReply reply = m_commands.Next();
        if (!reply) {
            return Unlink();
        }
        if (reply->type == REDIS_REPLY_INTEGER && reply->integer == 0) {
            m_heldElsewhere.insert(name);
            Log("room \"" + name + "\" of this node has a name another node holds; it stays off the shared lobby");
        }
    }
    ReadNodes();
}

std::vector<std::string> DirectoryWorker::ScanKeys(RedisLink& link, const std::string& pattern) {
    std::vector<std::string> found;
    std::string cursor = "0";
    // Only a cursor of "0" ends a scan; a batch may be empty before that. SCAN may also return a
    // key twice, which does no harm because the callers collect into maps.
    do {
        RedisReply reply = link.Command({"SCAN", cursor, "MATCH", pattern, "COUNT", "1000"});
        if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements != 2) {
            return found;
        }
        cursor = std::string(ReplyText(reply->element[0]));
        const redisReply* batch = reply->element[1];
        for (size_t i = 0; i < batch->elements; ++i) {
            found.emplace_back(ReplyText(batch->element[i]));
        }
    } while (cursor != "0" && link.connected());
    return found;
}

bool DirectoryWorker::ReadValues(const std::vector<std::string>& names,
                                 const std::function<void(const std::string&, std::string_view)>& each) {
    // 600 names are read as 256, 256 and 88. The arguments are views into `names`, and MGET
    // answers in their order, so element 3 of the second batch belongs to names[259].
    for (size_t first = 0; first < names.size(); first += kMgetBatch) {
        std::vector<std::string_view> args{"MGET"};
        for (size_t i = first; i < std::min(names.size(), first + kMgetBatch); ++i) {
            args.push_back(names[i]);
        }
        RedisReply values = m_commands.Command(args);
        if (!values || values->type != REDIS_REPLY_ARRAY) {
            return false;
        }
        for (size_t i = 0; i < values->elements; ++i) {
            // A key can expire between the scan and this read; it then comes back as nil and
            // counts as gone.
            if (!IsNil(values->element[i])) {
                each(names[first + i], ReplyText(values->element[i]));
            }
        }
    }
    return true;
}

void DirectoryWorker::ReadNodes() {
    const std::vector<std::string> names = ScanKeys(m_commands, std::string(keys::kNodePrefix) + "*");
    std::map<std::string, NodeRecord> nodes;
    // A lost link cuts the scan short, and ReadValues succeeds on an empty list. Without the
    // connected test, live nodes would be taken for dead.
    const bool read = m_commands.connected() && ReadValues(names, [&](const std::string& key, std::string_view value) {
                          std::string why;
                          std::optional<NodeRecord> node = ParseNode(value, why);
                          if (node && keys::Node(node->node) != key) {
                              node.reset();
                              why = "names another node than its key";
                          }
                          if (!node) {
                              return Garbage(key, why);
                          }
                          nodes[node->node] = std::move(*node);
                      });
    if (!read) {
        return Unlink();
    }
    // A node whose key expired stopped answering: its rooms go with it.
    std::vector<std::string> orphans;
    // Names are gathered first because SetRemote erases from m_remote, which would invalidate the
    // iterator of this loop.
    for (const auto& [name, room] : m_remote) {
        if (!nodes.count(room.node)) {
            orphans.push_back(name);
        }
    }
    for (const std::string& name : orphans) {
        SetRemote(name, std::nullopt);
    }
    m_nodes = std::move(nodes);
    ShareNodes();
}

void DirectoryWorker::ShareNodes() {
    // Three nodes including this one give 2. When this node's own key is not among them, nothing
    // is subtracted.
    m_otherNodes = m_nodes.size() - std::min<size_t>(m_nodes.size(), m_nodes.count(m_def.nodeName));
    std::vector<NodeRecord> list;
    for (const auto& [name, node] : m_nodes) {
        list.push_back(node);
    }
    std::lock_guard lock(m_mutex);
    m_outbox.nodes = std::move(list);
}

void DirectoryWorker::ReadRooms() {
    const std::vector<std::string> names = ScanKeys(m_commands, std::string(keys::kRoomPrefix) + "*");
    std::unordered_map<std::string, NodeRoom> seen;
    const bool read = m_commands.connected() && ReadValues(names, [&](const std::string& key, std::string_view value) {
                          std::string why;
                          std::optional<NodeRoom> room = ParseRoom(value, why);
                          if (room && keys::Room(room->node, room->room.entry.name) != key) {
                              room.reset();
                              why = "names another node or room than its key";
                          }
                          if (!room) {
                              return Garbage(key, why);
                          }
                          // Drops this node's own rooms and records left by a node whose key has
                          // already expired.
                          if (room->node != m_def.nodeName && m_nodes.count(room->node)) {
                              seen[room->room.entry.name] = std::move(*room);
                          }
                      });
    if (!read) {
        return Unlink();
    }
    // What Redis no longer lists is removed, then everything seen goes through SetRemote, which
    // passes on only real changes.
    std::vector<std::string> gone;
    for (const auto& [name, room] : m_remote) {
        if (!seen.count(name)) {
            gone.push_back(name);
        }
    }
    for (const std::string& name : gone) {
        SetRemote(name, std::nullopt);
    }
    for (auto& [name, room] : seen) {
        SetRemote(name, std::move(room));
    }
}

void DirectoryWorker::Handle(const DirectoryRequest& request) {
    // Refers into the request and not into m_own, so it stays valid after the erase in Withdraw.
    const std::string& name = request.room.entry.name;
    switch (request.kind) {
    case DirectoryRequest::Kind::Claim: {
        // Without Redis the node serves its own rooms alone, so only its own names count; the claim is made
        // (or found taken) when Redis is back.
        bool granted = true;
        if (m_linked) {
            // NX grants the name only if nobody holds it, this node included. The claim lasts one
            // lifetime, so a Publish must follow before it runs out for Beat to keep it alive.
            RedisReply reply = m_commands.Command({"SET", keys::Claim(name), m_def.nodeName, "NX", "PX", m_ttlMs});
            if (!reply) {
                Unlink();
            } else {
                granted = !IsNil(reply.get()) && !IsError(reply.get());
            }
        }
        // Locked only after Redis has answered, so the room thread does not wait on the network.
        std::lock_guard lock(m_mutex);
        m_outbox.claims.push_back(ClaimAnswer{request.peer, name, granted});
        break;
    }
    case DirectoryRequest::Kind::Publish:
        // Stored even without a link, since Register sends m_own when Redis returns. The record is
        // written before the news goes out, so the directory already holds what is announced.
        m_own[name] = request.room;
        if (m_linked && !m_heldElsewhere.count(name) && Renew(request.room)) {
            DirectoryNews news{DirectoryNews::Kind::Room, NodeRoom{m_def.nodeName, request.room}};
            if (!m_commands.Command({"PUBLISH", keys::kChannel, ToJson(news)})) {
                Unlink();
            }
        }
        break;
    case DirectoryRequest::Kind::Withdraw:
        m_own.erase(name);
        // A marked name belongs to another node, so removing the mark is enough. Without a link
        // nothing is sent, and the keys run out by themselves.
        if (m_linked && !m_heldElsewhere.erase(name)) {
            Release(name);
        }
        break;
    }
}

// True only when the claim and record were written. An error reply gives false without marking the
// name, so the next beat tries again.
bool DirectoryWorker::Renew(const RoomRecord& room) {
    const std::string& name = room.entry.name;
    RedisReply reply =
        m_commands.Command({"EVAL", kRenewScript, "2", keys::Claim(name), keys::Room(m_def.nodeName, name),
                            m_def.nodeName, m_ttlMs, ToJson(NodeRoom{m_def.nodeName, room})});
    if (!reply) {
        Unlink();
        return false;
    }
    if (reply->type == REDIS_REPLY_INTEGER && reply->integer == 0) {
        m_heldElsewhere.insert(name);
        Log("room \"" + name + "\" of this node has a name another node holds; it stays off the shared lobby");
        return false;
    }
    return !IsError(reply.get());
}

void DirectoryWorker::Release(const std::string& name) {
    DirectoryNews news{DirectoryNews::Kind::Gone, NodeRoom{m_def.nodeName, RoomRecord{{name, 0, 0, {}}, false}}};
    m_commands.Append(
        {"EVAL", kReleaseScript, "2", keys::Claim(name), keys::Room(m_def.nodeName, name), m_def.nodeName});
    m_commands.Append({"PUBLISH", keys::kChannel, ToJson(news)});
    // Both replies must be taken, or the next command would receive a leftover one. The second is
    // skipped only when the link is already lost.
    if (!m_commands.Next() || !m_commands.Next()) {
        Unlink();
    }
}

// Channel messages are arrays of "message", channel and payload; other shapes are passed over. The
// replies own their memory, so the loop may go on even if OnNews unlinks.
void DirectoryWorker::ReadChannel() {
    std::vector<RedisReply> arrived;
    if (!m_channel.ReadArrived(arrived)) {
        return Unlink();
    }
    for (const RedisReply& reply : arrived) {
        if (reply->type == REDIS_REPLY_ARRAY && reply->elements == 3 && ReplyText(reply->element[0]) == "message") {
            OnNews(ReplyText(reply->element[2]));
        }
    }
}

void DirectoryWorker::OnNews(std::string_view payload) {
    std::string why;
    std::optional<DirectoryNews> news = ParseNews(payload, why);
    if (!news) {
        Garbage(std::string(keys::kChannel), "a message on it: " + why);
        return;
    }
    NodeRoom& room = news->room;
    // A copy, because `room` is moved from below while the name is still in use.
    const std::string name = room.room.entry.name;
    // The node is subscribed to the channel it publishes on, so its own news comes back.
    if (room.node == m_def.nodeName) {
        return;
    }
    if (news->kind == DirectoryNews::Kind::Gone) {
        auto it = m_remote.find(name);
        // Only the node shown as holder can remove a room. If B took over a name from A, a late
        // Gone from A leaves B's room in place.
        if (it != m_remote.end() && it->second.node == room.node) {
            SetRemote(name, std::nullopt);
        }
    } else if (KnowsNode(room.node)) {
        SetRemote(name, std::move(room));
    }
}

bool DirectoryWorker::KnowsNode(const std::string& node) {
    if (m_nodes.count(node)) {
        return true;
    }
    // A node that has just started may announce a room before this one has read its key.
    RedisReply reply = m_commands.Command({"GET", keys::Node(node)});
    if (!reply) {
        Unlink();
        return false;
    }
    std::string why;
    std::optional<NodeRecord> record = IsNil(reply.get()) ? std::nullopt : ParseNode(ReplyText(reply.get()), why);
    if (!record || record->node != node) {
        return false;
    }
    // Entered early so the room can be shown now; the next ReadNodes replaces the whole map.
    m_nodes[node] = *record;
    ShareNodes();
    return true;
}

// Tells the room thread only about differences, so a resync that finds nothing new adds nothing to
// the outbox. An empty `room` means gone, and removing an unknown name is ignored.
void DirectoryWorker::SetRemote(const std::string& name, std::optional<NodeRoom> room) {
    if (room) {
        auto it = m_remote.find(name);
        if (it != m_remote.end() && it->second.node == room->node && it->second.room.open == room->room.open &&
            it->second.room.entry == room->room.entry) {
            return;
        }
        m_remote[name] = *room;
    } else if (!m_remote.erase(name)) {
        return;
    }
    std::lock_guard lock(m_mutex);
    m_outbox.rooms[name] = std::move(room);
}

// Each key is logged once, whatever the later reasons. Bad channel messages share the channel's
// key, so only the first is logged, and after kMaxReported keys no more are added.
void DirectoryWorker::Garbage(const std::string& key, const std::string& why) {
    if (m_reported.size() < kMaxReported && m_reported.insert(key).second) {
        Log("ignoring \"" + key + "\" in Redis: " + why);
    }
}

} // namespace server::cluster
