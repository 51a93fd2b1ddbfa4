// Several room-service nodes and their Redis under load (not a test; it gates nothing). Starts a redis-server and
// arena-server nodes of its own on loopback and measures:
//  - lobby propagation: from a room's creation on one node to its listing by a lobby client of another (p50, p99),
//    and the same for its removal;
//  - Redis commands per room event (a creation or a removal) and per held room per second, from Redis's own count;
//  - the same load (rooms of 8 streaming poses at 20 Hz) held by one node alone and spread over three: each node's
//    CPU as a share of one core, and one-way latency from the send timestamps.
// Every phase is bounded in time; the run stops by itself.
#include "latency_histogram.h"

#include "platform/net/wire/client_session.h"
#include "platform/net/wire/wire_limits.h"
#include "server/cluster/redis_link.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <hiredis/hiredis.h>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Puts a small cluster under load with real client sessions and prints what it costs. main starts
// one Redis and runs three layouts against it in turn: three nodes for Propagation, then one node
// and again three for Load, stopping the nodes of a layout before the next begins. Propagation
// pumps its clients in this process, while Load forks workers and talks to them over pipes: a
// ready byte up, a go byte down, then raw counters and histogram buckets up. Rates come from
// differences between two readings of Redis's or the kernel's running totals, so the order of
// readings and pauses matters. A failed step goes through Fail, which ends the process it is
// called in.
struct Options {
    std::string serverBin = ARENA_SERVER_BIN;
    std::string redisBin = "/usr/bin/redis-server";
    int samples = 200;
    int heldRooms = 100;
    int loadRooms = 40;
    double seconds = 10.0;
    int workers = 4;
};

// Both the capacity asked for in CreateRoom and the number of clients WorkerMain makes per room:
// one creator and seven joiners. The start condition there, seven objects seen, depends on it too.
constexpr int kRoomSize = 8;
// Microseconds between two poses of one client: 1,000,000 / 50,000 gives the 20 per second that
// the report prints as fixed text, so the two must change together.
constexpr uint64_t kPoseUs = 50'000;
// Kept as a string literal because putenv stores the pointer it is given rather than a copy, so
// the text must outlive the call.
constexpr const char* kSecret = "ARENA_CLUSTER_SECRET=cluster_load's own secret";

// Being noreturn lets StartRedis end on a call to it without a return value. In a forked worker it
// ends that worker alone, and the parent learns of it from the closed pipe.
[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "cluster_load: %s\n", why.c_str());
    std::exit(1);
}

uint64_t Now() {
    return net::MonotonicMicros();
}

// Port 0 in the zeroed address makes the kernel choose an unused port, which getsockname then
// reads back. The socket is closed before returning so that redis-server can bind the number
// itself.
uint16_t FreeTcpPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// ---- the processes: Redis and the nodes ----

struct Node {
    pid_t pid = 0;
    uint16_t port = 0;
};

// Forks redis-server and returns its pid once a connection succeeds. The parent does not watch the
// child directly: a binary that cannot be run shows up as 250 failed attempts, at least 5 s of 20
// ms sleeps, and then Fail.
pid_t StartRedis(const Options& o, uint16_t port) {
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string p = std::to_string(port);
        // Redis logs to standard output, which would otherwise mix with the printed figures.
        freopen("/dev/null", "w", stdout);
        execl(o.redisBin.c_str(), o.redisBin.c_str(), "--port", p.c_str(), "--bind", "127.0.0.1", "--save", "",
              "--appendonly", "no", "--dir", "/tmp", nullptr);
        // Reached when execl fails. _exit skips the exit handlers and the stdio buffers inherited
        // from the parent, which would otherwise run or be written a second time.
        _exit(127);
    }
    for (int i = 0; i < 250; ++i) {
        server::cluster::RedisLink link;
        std::string error;
        if (link.Connect("127.0.0.1", port, 200, error)) {
            return pid;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Fail("redis-server did not start (is it installed? " + o.redisBin + ")");
}

// Starts a node on a port of its own choosing and learns the number from its standard output,
// which the child sends into a pipe. Returning therefore means that the node has announced its
// address.
Node StartNode(const Options& o, uint16_t redisPort, int index, int peers) {
    int out[2];
    if (pipe(out) != 0) {
        Fail("no pipe");
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        // Done in the child, so the variable reaches the node through execl and the benchmark's
        // own environment stays as it was.
        putenv(const_cast<char*>(kSecret));
        const std::string url = "redis://127.0.0.1:" + std::to_string(redisPort);
        const std::string name = "node" + std::to_string(index);
        const std::string maxPeers = std::to_string(peers);
        // The peer limit is passed twice, as the total and as the limit per address, because the
        // clients here all come from the loopback address.
        execl(o.serverBin.c_str(), o.serverBin.c_str(), "--bind", "127.0.0.1", "--port", "0", "--max-peers",
              maxPeers.c_str(), "--peers-per-address", maxPeers.c_str(), "--cluster", url.c_str(), "--node-name",
              name.c_str(), nullptr);
        _exit(127);
    }
    // The parent must drop its copy of the write end: otherwise a node that dies early would never
    // produce end of file and the read loop below would hang.
    close(out[1]);
    std::string text;
    char ch;
    const std::string marker = "reached at 127.0.0.1:";
    // Reads byte by byte and stops at the first newline after the marker, so earlier log lines are
    // passed over and the port's digits are complete. End of file also ends the loop, and the
    // marker is then searched for once more to tell the two cases apart.
    while (read(out[0], &ch, 1) == 1 && !(ch == '\n' && text.find(marker) != std::string::npos)) {
        text += ch;
    }
    const size_t at = text.find(marker);
    if (at == std::string::npos) {
        Fail("a node did not start: \"" + text + "\"");
    }
    return Node{pid, uint16_t(std::stoi(text.substr(at + marker.size())))};
}

// Signals all nodes before waiting for the first, so they shut down side by side. The waits make
// sure the processes are gone before main starts new nodes under the same names, and the cleared
// vector is ready for them.
void StopAll(std::vector<Node>& nodes) {
    for (Node& n : nodes) {
        kill(n.pid, SIGTERM);
    }
    for (Node& n : nodes) {
        waitpid(n.pid, nullptr, 0);
    }
    nodes.clear();
}

// Returns Redis's running total of commands, read over a fresh connection. Callers subtract two
// readings, so what was counted before the first one drops out.
uint64_t RedisCommands(uint16_t port) {
    server::cluster::RedisLink link;
    std::string error;
    if (!link.Connect("127.0.0.1", port, 1000, error)) {
        Fail("Redis does not answer: " + error);
    }
    server::cluster::RedisReply info = link.Command({"INFO", "stats"});
    const std::string text(server::cluster::ReplyText(info.get()));
    const size_t at = text.find("total_commands_processed:");
    // The INFO asked here is one of the commands counted.
    return at == std::string::npos ? 0 : std::stoull(text.substr(at + 25)) - 1;
}

// Returns the user and system CPU time a process has used so far, in seconds. Load takes the
// difference of two calls to get the use within its window.
std::pair<double, double> CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The second field is the program name in parentheses and may itself hold spaces or
    // parentheses. Searching for the last ')' and skipping it and the following space puts the
    // stream at field 3, where the loop starts counting.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string f;
    double user = 0, sys = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) {
            user = std::stod(f);
        } else if (i == 15) {
            sys = std::stod(f);
        }
    }
    // Fields 14 and 15 are in clock ticks: with 100 ticks per second, a value of 250 means 2.5 s.
    const double tick = double(sysconf(_SC_CLK_TCK));
    return {user / tick, sys / tick};
}

// ---- lobby clients, pumped from this process ----

struct LobbyClient {
    net::ClientSession session;
    // Names of the rooms this client's lobby shows now. Poll adds and erases them, a repeated
    // LobbyRoom leaves one entry, and so the map's size is the number of rooms listed.
    std::map<std::string, bool> listed;
    // inRoom follows Joined and Left, while left stays set until the caller clears it, which lets
    // Propagation wait for a departure as an event.
    bool inRoom = false, left = false;

    void Connect(uint16_t port, const std::string& nickname) {
        std::string error;
        if (!session.Connect("127.0.0.1", port, net::Hello{"0.1", "load", nickname}, error)) {
            Fail(error);
        }
    }
    // Applies the waiting events to the flags and the listing. A disconnect or a refused room ends
    // the run, since the figures would no longer describe the intended load.
    void Poll() {
        std::vector<net::SessionEvent> events;
        session.Poll(events);
        for (net::SessionEvent& e : events) {
            if (e.kind == net::SessionEvent::Kind::Disconnected) {
                Fail("a lobby client was disconnected: " + e.reason);
            }
            if (const auto* room = std::get_if<net::LobbyRoom>(&e.message)) {
                listed[room->name] = true;
            } else if (const auto* gone = std::get_if<net::LobbyRoomGone>(&e.message)) {
                listed.erase(gone->name);
            } else if (std::holds_alternative<net::Joined>(e.message)) {
                inRoom = true;
            } else if (std::holds_alternative<net::Left>(e.message)) {
                inRoom = false;
                left = true;
            } else if (const auto* failed = std::get_if<net::RoomFailed>(&e.message)) {
                Fail("a room was refused: " + failed->reason);
            }
        }
    }
};

// Polls the clients in turn until done() holds or the time is up, and returns whether it held.
// With a condition that is always false it serves as a pause that keeps the sessions serviced. The
// 100 microsecond sleep between passes bounds how finely the propagation times can be resolved.
template <class Done> bool PumpUntil(std::vector<LobbyClient*> clients, Done done, double seconds = 10.0) {
    const uint64_t until = Now() + uint64_t(seconds * 1e6);
    while (Now() < until) {
        for (LobbyClient* c : clients) {
            c->Poll();
        }
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return false;
}

// Measures in three stages: the idle command rate, rooms created and removed one at a time, and
// rooms held open. The idle rate comes first because both later figures subtract it.
void Propagation(const Options& o, uint16_t redisPort, const std::vector<Node>& nodes) {
    LobbyClient maker, watcher;
    // The two clients sit on the first and last node, so a room made by one reaches the other's
    // lobby by way of the cluster.
    maker.Connect(nodes.front().port, "maker");
    watcher.Connect(nodes.back().port, "watcher");
    std::vector<LobbyClient*> both{&maker, &watcher};
    if (!PumpUntil(both, [&] { return maker.session.welcomed() && watcher.session.welcomed(); })) {
        Fail("the lobby clients were not welcomed");
    }
    // Lets the commands caused by start-up and by the two arrivals pass before the idle reading
    // begins.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const uint64_t idleStart = RedisCommands(redisPort);
    const uint64_t idleFrom = Now();
    PumpUntil(
        both, [] { return false; }, 3.0);
    // The clock counts microseconds, hence the factor 1e6: 90 commands over 3,000,000 microseconds
    // are 30 per second.
    const double idlePerSecond = double(RedisCommands(redisPort) - idleStart) * 1e6 / double(Now() - idleFrom);

    LatencyHistogram shown, removed;
    const uint64_t eventsStart = RedisCommands(redisPort);
    const uint64_t eventsFrom = Now();
    for (int i = 0; i < o.samples; ++i) {
        const std::string name = "lat-" + std::to_string(i);
        // left would still be set from the previous round, and the wait for the removal would then
        // not wait for this round's departure.
        maker.inRoom = maker.left = false;
        // The clock starts before the send, so the figure includes the maker's trip to its own
        // node as well as the way from there to the watcher.
        uint64_t t0 = Now();
        maker.session.Send(net::CreateRoom{name, 8, {}});
        maker.session.Flush();
        if (!PumpUntil(both, [&] { return watcher.listed.count(name) > 0; })) {
            Fail("room " + name + " never reached the other node's lobby");
        }
        shown.Add(Now() - t0);
        // The watcher can list the room before the maker has heard that it is in. Leaving has to
        // wait for that, or the request could come before the join is complete.
        PumpUntil(both, [&] { return maker.inRoom; });
        t0 = Now();
        maker.session.Send(net::LeaveRoom{});
        maker.session.Flush();
        // Waits for both the watcher's lobby and the maker's own Left, so the next round starts
        // with the maker outside a room. The recorded time is thus the later of the two.
        if (!PumpUntil(both, [&] { return watcher.listed.count(name) == 0 && maker.left; })) {
            Fail("room " + name + " never left the other node's lobby");
        }
        removed.Add(Now() - t0);
    }
    const double eventSeconds = double(Now() - eventsFrom) * 1e-6;
    // Takes out what the nodes would have sent anyway. For 200 samples, 1,320 commands in 4 s at
    // an idle 30 per second leave 1,200, which over 400 events prints as 3.00.
    const double eventCommands = double(RedisCommands(redisPort) - eventsStart) - idlePerSecond * eventSeconds;

    // Held rooms: their renewal every beat is the steady cost.
    std::vector<std::unique_ptr<LobbyClient>> holders;
    // These are raw pointers into holders, whose elements are held by unique_ptr so that they keep
    // their addresses while the vector grows.
    std::vector<LobbyClient*> all{&watcher};
    for (int i = 0; i < o.heldRooms; ++i) {
        holders.push_back(std::make_unique<LobbyClient>());
        // Spreads the holders in turn: 100 of them on three nodes make 34, 33 and 33.
        holders.back()->Connect(nodes[size_t(i) % nodes.size()].port, "holder" + std::to_string(i));
        all.push_back(holders.back().get());
    }
    PumpUntil(all, [&] {
        return std::all_of(holders.begin(), holders.end(), [](auto& h) { return h->session.welcomed(); });
    });
    for (int i = 0; i < o.heldRooms; ++i) {
        holders[size_t(i)]->session.Send(net::CreateRoom{"held-" + std::to_string(i), 8, {}});
    }
    // The count can be compared directly because each earlier round ended with its room erased
    // from the watcher's map.
    if (!PumpUntil(all, [&] { return int(watcher.listed.size()) == o.heldRooms; })) {
        Fail("the held rooms did not all reach the lobby");
    }
    // Keeps the burst of creations out of the steady reading that follows.
    PumpUntil(
        all, [] { return false; }, 2.0);
    const uint64_t heldStart = RedisCommands(redisPort);
    const uint64_t heldFrom = Now();
    PumpUntil(
        all, [] { return false; }, 5.0);
    const double heldPerSecond = double(RedisCommands(redisPort) - heldStart) * 1e6 / double(Now() - heldFrom);

    std::printf("lobby propagation, node0 -> node%zu, %d rooms created and removed one by one:\n", nodes.size() - 1,
                o.samples);
    std::printf("  shown:   p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", shown.Percentile(0.5) / 1000,
                shown.Percentile(0.99) / 1000, double(shown.maxUs) / 1000);
    std::printf("  removed: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", removed.Percentile(0.5) / 1000,
                removed.Percentile(0.99) / 1000, double(removed.maxUs) / 1000);
    std::printf("Redis commands (all nodes, from INFO total_commands_processed):\n");
    std::printf("  idle, %zu nodes and no rooms: %.1f per second\n", nodes.size(), idlePerSecond);
    std::printf("  per room event (a creation or a removal, beyond the idle rate): %.2f\n",
                eventCommands / (2.0 * o.samples));
    // For example, 230 commands per second with 100 rooms and an idle 30 give 2.00 per room per
    // second.
    std::printf("  %d rooms held: %.1f per second, %.2f per room per second beyond the idle rate\n", o.heldRooms,
                heldPerSecond, (heldPerSecond - idlePerSecond) / o.heldRooms);
}

// ---- the load: rooms of 8 in worker processes ----

struct Counters {
    // Plain integers, because a worker writes the struct to its pipe as raw bytes and the parent,
    // the same program, reads it back with the same layout. A member that owns memory would not
    // survive that.
    uint64_t posesSent = 0, posesReceived = 0, failures = 0, disconnects = 0, earlyJoins = 0;
};

struct LoadClient {
    net::ClientSession session;
    int room = 0;
    // joinAsked holds a client to one outstanding JoinRoom; a refusal that came too early clears
    // it so that the request is sent again.
    bool creator = false, joinAsked = false, inRoom = false;
    uint16_t homePort = 0;
    int32_t actor = 0;
    int objectsSeen = 0;
    // Due time of the next pose on the Now() clock, set for each client when streaming starts.
    uint64_t nextPose = 0;
    uint64_t joinAfter = 0; ///< a join that came before the room reached this node's directory waits and asks again
};

// Body of a forked worker. It connects the clients of a contiguous range of rooms, fills the
// rooms, reports 'R', keeps the sessions alive until the parent's go byte, streams for the given
// time and writes its results. A single thread serves all its clients; a nonzero return means that
// a pipe to the parent broke.
int WorkerMain(const std::vector<Node>& nodes, int firstRoom, int rooms, double seconds, int in, int out) {
    std::vector<std::unique_ptr<LoadClient>> clients;
    for (int r = firstRoom; r < firstRoom + rooms; ++r) {
        for (int i = 0; i < kRoomSize; ++i) {
            auto c = std::make_unique<LoadClient>();
            c->room = r;
            c->creator = i == 0;
            // Each room is made on a node in turn; its players all arrive at the first node and are sent on.
            c->homePort = c->creator ? nodes[size_t(r) % nodes.size()].port : nodes[0].port;
            std::string error;
            if (!c->session.Connect("127.0.0.1", c->homePort,
                                    net::Hello{"0.1", "load", "r" + std::to_string(r) + "c" + std::to_string(i)},
                                    error)) {
                Fail(error);
            }
            clients.push_back(std::move(c));
        }
    }
    Counters counters;
    LatencyHistogram latency;
    // start stays 0 until the go byte has arrived. That zero keeps run from sending poses and
    // handle from counting them during the set-up.
    uint64_t start = 0, end = 0;
    // A joiner looks here before asking for its room. A set local to the worker is enough because
    // the eight clients of a room are in the same worker.
    std::set<int> made; ///< rooms whose creator is in
    // Moves a client along by what it receives: the creator makes its room on reaching the lobby,
    // and whoever joins a room instantiates one object there. Poses feed the latency histogram.
    auto handle = [&](LoadClient& c, net::SessionEvent& e) {
        if (e.kind == net::SessionEvent::Kind::Disconnected) {
            ++counters.disconnects;
            return;
        }
        if (std::holds_alternative<net::LobbyJoined>(e.message) && c.creator) {
            c.session.Send(net::CreateRoom{"load-" + std::to_string(c.room), kRoomSize, {}});
        } else if (const auto* joined = std::get_if<net::Joined>(&e.message)) {
            c.inRoom = true;
            c.actor = joined->actor;
            net::Instantiate inst;
            // The id is derived from the actor number so that it differs between players. The
            // poses sent in run must use the same formula, since they refer to this object.
            inst.viewId = c.actor * net::kViewsPerActor + 1;
            inst.templateName = "Owner_Online";
            inst.data = {std::string("load"), c.actor, std::string("Model 1"), 0, 0, 0, 0, 0};
            c.session.Send(inst);
            if (c.creator) {
                made.insert(c.room);
            }
        } else if (std::holds_alternative<net::Instantiate>(e.message)) {
            ++c.objectsSeen;
        } else if (const auto* pose = std::get_if<net::Pose>(&e.message)) {
            const uint64_t now = c.session.serviceTime();
            if (start && Now() >= start) {
                ++counters.posesReceived;
                // The two times come from different sessions, so a send time can lie slightly
                // ahead of the receiver's. Taking the smaller one turns that into 0: with now 1000
                // and sendTime 1005, a plain unsigned subtraction would wrap to a huge latency.
                latency.Add(now - std::min(now, pose->sendTime));
            }
        } else if (const auto* failed = std::get_if<net::RoomFailed>(&e.message)) {
            // A room made a moment ago on another node reaches this node's directory a few milliseconds later;
            // a player would see it listed first, so a join that beat it asks again.
            if (!c.creator && !c.inRoom && failed->op == net::RoomOp::Join) {
                ++counters.earlyJoins;
                c.joinAsked = false;
                // Waits 20 ms before asking again, instead of repeating the request on each pass
                // of the loop.
                c.joinAfter = Now() + 20'000;
                return;
            }
            ++counters.failures;
            std::fprintf(stderr, "cluster_load: %s\n", failed->reason.c_str());
        }
    };
    // Serves the clients until the deadline or until done() holds, and is used for all three
    // stages: filling rooms, waiting for the go byte and streaming.
    auto run = [&](uint64_t until, auto done) {
        std::vector<net::SessionEvent> events;
        while (Now() < until && !done()) {
            for (auto& c : clients) {
                // The vector is shared by the clients, so it is emptied first; otherwise one
                // client's events could be handled again as the next one's.
                events.clear();
                c->session.Poll(events);
                for (net::SessionEvent& e : events) {
                    handle(*c, e);
                }
                // Players join once they are welcomed and their room exists (a message sent before the link is
                // up goes nowhere).
                if (!c->creator && !c->joinAsked && c->session.welcomed() && made.count(c->room) &&
                    Now() >= c->joinAfter) {
                    c->joinAsked = true;
                    c->session.Send(net::JoinRoom{"load-" + std::to_string(c->room)});
                }
                const uint64_t now = Now();
                if (start && now >= c->nextPose && now < end && c->inRoom) {
                    // The sequence number is the due time in units of the interval, cut to 16
                    // bits, so successive poses get successive numbers: 1,000,000 gives 20 and
                    // 1,050,000 gives 21.
                    c->session.Send(net::Pose{c->actor * net::kViewsPerActor + 1,
                                              uint16_t(c->nextPose / kPoseUs),
                                              c->session.serviceTime(),
                                              {1, 0, 1},
                                              {}});
                    c->session.Flush();
                    ++counters.posesSent;
                    // Advances from the due time and not from now, so a late pass does not lower
                    // the rate: the client sends one pose per pass until it has caught up.
                    c->nextPose += kPoseUs;
                }
            }
            pollfd p{in, POLLIN, 0};
            // Sleeps for at most 1 ms but wakes at once for the go byte. That byte is read before
            // streaming starts; left in the pipe, it would make this call return immediately and
            // the loop spin.
            poll(&p, 1, 1);
        }
    };
    // A client that has seen seven objects knows all its room mates are in, so the condition means
    // that the worker's rooms are full.
    run(Now() + 30'000'000, [&] {
        return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->objectsSeen == kRoomSize - 1; });
    });
    const char ready = 'R';
    if (write(out, &ready, 1) != 1) {
        return 1;
    }
    char go = 0;
    // Looks for the go byte without consuming it, and goes on polling the sessions while other
    // workers are still filling their rooms.
    run(Now() + 60'000'000, [&] {
        pollfd p{in, POLLIN, 0};
        return poll(&p, 1, 0) > 0;
    });
    if (read(in, &go, 1) != 1) {
        return 1;
    }
    start = Now();
    end = start + uint64_t(seconds * 1e6);
    for (size_t i = 0; i < clients.size(); ++i) {
        // Spreads the first poses over one interval so that the clients do not send in bursts:
        // client 1 starts 7.919 ms in, and client 7 at 55,433 mod 50,000, or 5.433 ms.
        clients[i]->nextPose = start + (i * 7919) % kPoseUs;
    }
    // Sending stops at end; the extra half second lets poses still on their way be received and
    // counted.
    run(end + 500'000, [] { return false; });
    // Load reads in this same order, counters first and then the buckets. The histogram's total is
    // not sent, so the parent adds it up again from the buckets.
    if (write(out, &counters, sizeof counters) != sizeof counters ||
        write(out, latency.counts.data(), latency.counts.size() * sizeof(uint64_t)) !=
            ssize_t(latency.counts.size() * sizeof(uint64_t))) {
        return 1;
    }
    return 0;
}

// A pipe may deliver fewer bytes than asked for, so this goes on until n have arrived. It returns
// false on an error or at end of file, which is how the parent notices a worker that has exited.
bool ReadAll(int fd, void* data, size_t n) {
    char* p = static_cast<char*>(data);
    while (n > 0) {
        const ssize_t r = read(fd, p, n);
        if (r <= 0) {
            return false;
        }
        p += r;
        n -= size_t(r);
    }
    return true;
}

// Runs one layout. The workers fill their rooms first, and a go byte then releases them together,
// so connecting and joining stay out of the CPU and latency figures.
void Load(const Options& o, const std::vector<Node>& nodes) {
    struct Proc {
        pid_t pid;
        int toWorker, fromWorker;
    };
    std::vector<Proc> workers;
    // No more workers than rooms, so that each gets at least one.
    const int count = std::min(o.workers, o.loadRooms);
    for (int w = 0; w < count; ++w) {
        // Integer bounds that leave no gap or overlap when the division is uneven: 10 rooms over 4
        // workers start at 0, 2, 5 and 7, with 2, 3, 2 and 3 rooms.
        const int first = o.loadRooms * w / count;
        const int rooms = o.loadRooms * (w + 1) / count - first;
        int down[2], up[2];
        if (pipe(down) != 0 || pipe(up) != 0) {
            Fail("no pipe");
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(down[1]);
            close(up[0]);
            _exit(WorkerMain(nodes, first, rooms, o.seconds, down[0], up[1]));
        }
        // Closing the worker's ends before the next fork means that no later worker inherits this
        // one's write end, so the worker's exit really gives the parent end of file.
        close(down[0]);
        close(up[1]);
        workers.push_back(Proc{pid, down[1], up[0]});
    }
    for (const Proc& w : workers) {
        char ready = 0;
        if (!ReadAll(w.fromWorker, &ready, 1)) {
            Fail("a worker did not get its rooms going");
        }
    }
    // Read once all workers are ready, so that the nodes' work during set-up lies before the
    // window.
    std::vector<std::pair<double, double>> cpuStart;
    for (const Node& n : nodes) {
        cpuStart.push_back(CpuSeconds(n.pid));
    }
    const uint64_t from = Now();
    for (const Proc& w : workers) {
        if (write(w.toWorker, "G", 1) != 1) {
            Fail("a worker is gone");
        }
    }
    Counters total;
    LatencyHistogram latency;
    for (const Proc& w : workers) {
        Counters c;
        LatencyHistogram h;
        // For the first worker this read blocks through the whole streaming time; the others
        // finish at about the same moment and may wait in their write until their turn comes.
        if (!ReadAll(w.fromWorker, &c, sizeof c) ||
            !ReadAll(w.fromWorker, h.counts.data(), h.counts.size() * sizeof(uint64_t))) {
            Fail("a worker died while streaming");
        }
        for (uint64_t n : h.counts) {
            h.total += n;
        }
        latency.Merge(h);
        total.posesSent += c.posesSent;
        total.posesReceived += c.posesReceived;
        total.failures += c.failures;
        total.earlyJoins += c.earlyJoins;
        total.disconnects += c.disconnects;
        if (!cpuStart.empty() && &w == &workers.front()) {
            // The CPU window closes when the first worker reports, at the end of its streaming.
            const double wall = double(Now() - from) * 1e-6;
            std::printf("%d rooms of %d (%d clients) streaming poses at 20 Hz on %zu node%s:\n", o.loadRooms, kRoomSize,
                        o.loadRooms * kRoomSize, nodes.size(), nodes.size() == 1 ? "" : "s");
            for (size_t i = 0; i < nodes.size(); ++i) {
                // The window includes the half second after the last send. With 10 s of streaming
                // it is about 10.5 s, and 3.0 s of user and 1.2 s of system time then print as
                // 40.0%.
                const auto [u1, s1] = CpuSeconds(nodes[i].pid);
                std::printf("  node%zu: cpu %.1f%% of one core (user %.1f%%, sys %.1f%%)\n", i,
                            (u1 - cpuStart[i].first + s1 - cpuStart[i].second) * 100 / wall,
                            (u1 - cpuStart[i].first) * 100 / wall, (s1 - cpuStart[i].second) * 100 / wall);
            }
        }
    }
    // Comes after all results have been read: a worker blocked on a full pipe could not exit, and
    // waiting for it earlier would hang.
    for (const Proc& w : workers) {
        waitpid(w.pid, nullptr, 0);
        close(w.toWorker);
        close(w.fromWorker);
    }
    std::printf("  poses sent %llu, delivered %llu (%.1f per send), one-way p50 %.2f ms, p99 %.2f ms; "
                "%llu refusals, %llu disconnects, %llu joins asked again after beating the directory\n",
                (unsigned long long)total.posesSent, (unsigned long long)total.posesReceived,
                total.posesSent ? double(total.posesReceived) / double(total.posesSent) : 0.0,
                latency.Percentile(0.5) / 1000, latency.Percentile(0.99) / 1000, (unsigned long long)total.failures,
                (unsigned long long)total.disconnects, (unsigned long long)total.earlyJoins);
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App app("Several room-service nodes sharing one Redis, under load", "cluster_load");
    app.add_option("--server-bin", o.serverBin, "arena-server to start");
    app.add_option("--redis-bin", o.redisBin, "redis-server to start");
    app.add_option("--samples", o.samples, "rooms created and removed for the propagation figures")
        ->check(CLI::Range(1, 10000));
    app.add_option("--held-rooms", o.heldRooms, "rooms held for the steady Redis cost")->check(CLI::Range(1, 3000));
    app.add_option("--load-rooms", o.loadRooms, "rooms of 8 streaming clients")->check(CLI::Range(1, 300));
    app.add_option("--seconds", o.seconds, "seconds of streaming per layout")->check(CLI::Range(1.0, 120.0));
    app.add_option("--workers", o.workers, "client processes")->check(CLI::Range(1, 32));
    // Parsing comes before the first process is started, so a bad option or a request for help
    // returns with nothing to clean up.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    const uint16_t redisPort = FreeTcpPort();
    const pid_t redis = StartRedis(o, redisPort);
    // Sized for the worst case on one node, which in Load receives all the streaming clients. The
    // defaults give 40 * 8 + 100 + 64 = 484, and large options are capped at 4095.
    const int peers = std::min(4095, o.loadRooms * kRoomSize + o.heldRooms + 64);

    std::vector<Node> nodes;
    for (int i = 0; i < 3; ++i) {
        nodes.push_back(StartNode(o, redisPort, i, peers));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    Propagation(o, redisPort, nodes);
    StopAll(nodes);

    // The single-node run uses the same options and the same Redis as the three-node run after it,
    // so the two reports differ in the number of nodes.
    nodes.push_back(StartNode(o, redisPort, 0, peers));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    Load(o, nodes);
    StopAll(nodes);

    for (int i = 0; i < 3; ++i) {
        nodes.push_back(StartNode(o, redisPort, i, peers));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    Load(o, nodes);
    StopAll(nodes);

    // Redis goes last, after the nodes that hold connections to it have exited.
    kill(redis, SIGTERM);
    waitpid(redis, nullptr, 0);
    return 0;
}
