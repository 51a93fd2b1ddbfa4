// Load generator of the room service: an arena-server of its own, pinned, and N rooms of 8 clients in worker
// processes, each client streaming a 28-byte pose at 20 Hz and sending one reliable call a second to the 7 others.
// Reports messages in and deliveries out per second, the server's CPU as a share of one core, one-way latency
// from the send timestamps, reliable calls lost and out of order, and the server's memory per idle client and per
// room. Every phase is bounded in time; the run stops by itself. Loopback only.
#include "latency_histogram.h"

#include "platform/net/wire/client_session.h"
#include "platform/net/wire/wire_limits.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Forks a server and a set of client processes, then takes them through connecting, entering rooms
// and streaming over plain pipes. The driver writes 64-bit clock values: two deadlines, then the
// start and end of the load. A worker answers each deadline with a 64-bit 1 and ends with its raw
// counters and histogram. The pipes carry no message headers, so both sides must read and write in
// the same order. Inside a worker one poll loop services its clients, while the driver samples the
// server's CPU time and memory from /proc between phases and merges the reports at the end.
struct Options {
    std::string serverBin = ARENA_SERVER_BIN;
    int rooms = 10;
    double seconds = 30.0;
    double warmup = 2.0;
    int workers = 8;
    // Negative leaves the server unpinned. From 0 up, the server gets that CPU and the workers
    // give it up, unless that would leave them none.
    int serverCpu = -1;
    double drop = 0.0;
    double delay = 0.0;
    bool idle = false;
    std::string tickMs;      ///< empty: the server's default
    std::string sendThreads; ///< empty: the server's default
    std::vector<int> sendCpus;
};

constexpr int kRoomSize = 8;
// Times held in uint64_t are microseconds here: 1,000,000 / 50,000 gives 20 poses a second per
// client.
constexpr uint64_t kPoseUs = 50'000;
constexpr uint64_t kCallUs = 1'000'000;

uint64_t Now() {
    return net::MonotonicMicros();
}

// Ends whichever process calls it. In a worker, the exit closes its pipe, which the driver's next
// read reports as a dead worker.
[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "room_load: %s\n", why.c_str());
    std::exit(1);
}

// ---- what a worker reports ----

struct Counters {
    // Crosses the pipe as raw bytes, so the struct must stay plain numbers: a string or pointer
    // added here would mean nothing in the driver.
    uint64_t posesSent = 0, callsSent = 0, posesReceived = 0, callsReceived = 0;
    uint64_t lost = 0, outOfOrder = 0, disconnects = 0, failures = 0;
};

// A single write may take just part of the data, notably for the 800,000 bytes of histogram
// buckets, so the loop continues from where the last one stopped.
void WriteAll(int fd, const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = write(fd, p, n);
        if (w <= 0) {
            Fail("cannot write to the driver");
        }
        p += w;
        n -= size_t(w);
    }
}

// False on end of file or error, even if part of the data has already arrived; the buffer is then
// incomplete and must not be used.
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

// ---- a worker: whole rooms, every client in one loop ----

struct Client {
    net::ClientSession session;
    int room = 0;
    bool creator = false;
    int32_t actor = 0;
    // Instantiate messages received; a client has its full room at kRoomSize - 1, one object for
    // each roommate.
    int objectsSeen = 0;
    bool joinAsked = false;
    // Absolute due times. They advance by a fixed period rather than from the moment of sending,
    // so a late pass does not lower the average rate.
    uint64_t nextPose = 0, nextCall = 0;
    // Number of the last call sent. The first call carries 1, which leaves 0 to mean "nothing yet"
    // here and in lastSeq.
    uint32_t seq = 0;
    std::map<int32_t, uint32_t> lastSeq; ///< per sender actor
};

class Worker {
public:
    // A room is never split between workers. That lets a creator prompt its roommates directly and
    // lets Stream compare senders with receivers in memory. The options are kept by reference and
    // must outlive the worker.
    Worker(const Options& o, uint16_t port, int firstRoom, int rooms) : m_o(o), m_port(port) {
        for (int r = firstRoom; r < firstRoom + rooms; ++r) {
            for (int i = 0; i < kRoomSize; ++i) {
                auto c = std::make_unique<Client>();
                c->room = r;
                c->creator = i == 0;
                m_clients.push_back(std::move(c));
            }
        }
    }

    // Starts the connections one after another, then services them together until each is welcomed
    // or the deadline passes.
    void Connect(uint64_t deadline) {
        std::string error;
        for (size_t i = 0; i < m_clients.size(); ++i) {
            Client& c = *m_clients[i];
            if (!c.session.Connect("127.0.0.1", m_port, net::Hello{"0.1", "load", "c" + std::to_string(i)}, error)) {
                Fail(error);
            }
            if (m_o.drop > 0 || m_o.delay > 0) {
                c.session.SetFaultMode(net::FaultMode{m_o.drop, m_o.delay, 1000 + i});
            }
        }
        Run(deadline, [&] {
            return std::all_of(m_clients.begin(), m_clients.end(), [](auto& c) { return c->session.welcomed(); });
        });
    }

    // Just the creators send here; Handle does the rest. A creator's Joined makes it ask its 7
    // roommates to join, and each client that has joined creates one object. The phase ends when
    // each client has seen 7 objects, so a late joiner must also be sent those created before it
    // came.
    void EnterRooms(uint64_t deadline) {
        for (auto& c : m_clients) {
            if (c->creator) {
                c->session.Send(net::CreateRoom{RoomName(c->room), kRoomSize, {}});
            }
        }
        Run(deadline, [&] {
            return std::all_of(m_clients.begin(), m_clients.end(),
                               [](auto& c) { return c->objectsSeen == kRoomSize - 1; });
        });
    }

    // Sends during [start, end), then keeps receiving until the calls are complete or drainUntil
    // passes. Whole rooms live in this worker, so its own counters suffice: 240 calls sent are
    // complete at 240 * 7 = 1,680 received.
    void Stream(uint64_t start, uint64_t end, uint64_t drainUntil) {
        // A nonzero start is what lets Send produce traffic; in the earlier phases it returns at
        // once.
        m_start = start;
        m_end = end;
        for (size_t i = 0; i < m_clients.size(); ++i) {
            // Spread the clients' ticks so the sends do not come in bursts.
            const uint64_t spread = (i * 7919) % kPoseUs;
            // With i = 1 the first pose is due 7,919 µs after the start; with i = 7 it is 55,433 %
            // 50,000 = 5,433 µs.
            m_clients[i]->nextPose = start + spread;
            m_clients[i]->nextCall = start + (i * 104729) % kCallUs;
        }
        // Until every call sent has reached all 7 roommates, or the bound: what is still missing then is lost.
        Run(drainUntil,
            [&] { return Now() >= end && m_counters.callsReceived == m_counters.callsSent * (kRoomSize - 1); });
        // What never arrived: each receiver against each roommate's count of sends.
        std::map<int, std::vector<Client*>> rooms;
        for (auto& c : m_clients) {
            rooms[c->room].push_back(c.get());
        }
        for (auto& [r, members] : rooms) {
            for (Client* receiver : members) {
                for (Client* sender : members) {
                    if (sender != receiver) {
                        const auto it = receiver->lastSeq.find(sender->actor);
                        const uint32_t got = it == receiver->lastSeq.end() ? 0 : it->second;
                        // Counts the missing tail: 30 calls sent and 28 as the highest received
                        // add 2, and a sender never heard from adds all its calls. A gap below the
                        // highest number shows up in outOfOrder instead. The min keeps the
                        // unsigned subtraction from wrapping.
                        m_counters.lost += sender->seq - std::min(sender->seq, got);
                    }
                }
            }
        }
    }

    /// Keeps every client serviced until the driver has something to say on `fd`, so nobody times out while the
    /// slowest worker catches up.
    void Wait(int fd) {
        // The zero timeout makes this a mere check between service passes, and the value stays in
        // the pipe for Receive. A closed pipe also ends the wait, since poll reports the hangup.
        Run(Now() + 120'000'000, [fd] {
            pollfd p{fd, POLLIN, 0};
            return poll(&p, 1, 0) > 0;
        });
    }

    // The order and sizes must match the reads in main. The bucket count is not sent, as both
    // sides use kBuckets.
    void Report(int fd) {
        WriteAll(fd, &m_counters, sizeof m_counters);
        WriteAll(fd, &m_latency.total, sizeof m_latency.total);
        WriteAll(fd, &m_latency.maxUs, sizeof m_latency.maxUs);
        WriteAll(fd, m_latency.counts.data(), m_latency.counts.size() * sizeof(uint64_t));
    }

private:
    static std::string RoomName(int r) { return "load-" + std::to_string(r); }

    // One wait on every client's socket, then only the clients with something to read are serviced; all of them
    // every few milliseconds too, for ENet's timers and the held datagrams of the fault mode.
    template <class Done> void Run(uint64_t deadline, Done done) {
        std::vector<net::SessionEvent> events;
        std::vector<pollfd> fds(m_clients.size());
        uint64_t nextSweep = 0;
        // Ends on the deadline or on done, and the caller is not told which. The condition is
        // checked before each pass, so one that already holds means no servicing at all.
        while (Now() < deadline && !done()) {
            for (size_t i = 0; i < m_clients.size(); ++i) {
                fds[i] = pollfd{m_clients[i]->session.socketHandle(), POLLIN, 0};
            }
            // The 1 ms timeout bounds how long a due send or the done check waits when no socket
            // has anything to read.
            poll(fds.data(), fds.size(), 1);
            const uint64_t now = Now();
            const bool sweep = now >= nextSweep;
            if (sweep) {
                nextSweep = now + 5'000;
            }
            for (size_t i = 0; i < m_clients.size(); ++i) {
                Client& c = *m_clients[i];
                if (sweep || (fds[i].revents & POLLIN)) {
                    events.clear();
                    c.session.Poll(events);
                    for (net::SessionEvent& e : events) {
                        Handle(c, e);
                    }
                }
                // Called on each pass even for a client with nothing to read, because sends fall
                // due by time, not by incoming traffic.
                Send(c);
            }
        }
    }

    void Handle(Client& c, net::SessionEvent& e) {
        if (e.kind == net::SessionEvent::Kind::Disconnected) {
            ++m_counters.disconnects;
            std::fprintf(stderr, "room_load: a client was disconnected: %s\n", e.reason.c_str());
            return;
        }
        const uint64_t now = c.session.serviceTime();
        if (const auto* pose = std::get_if<net::Pose>(&e.message)) {
            ++m_counters.posesReceived;
            // A send time slightly ahead of this client's clock counts as 0 latency; without the
            // min the unsigned difference would wrap to a huge value.
            m_latency.Add(now - std::min(now, pose->sendTime));
        } else if (const auto* call = std::get_if<net::Call>(&e.message)) {
            ++m_counters.callsReceived;
            m_latency.Add(now - std::min(now, call->sendTime));
            // The number travels as a float, which is exact up to 16,777,216. One call a second
            // for at most 660 seconds stays far below that.
            const uint32_t seq = uint32_t(std::get<float>(call->args.at(0)));
            // A sender not seen before starts at 0, so its first call is expected to be number 1.
            uint32_t& last = c.lastSeq[call->sender];
            // Counts each break in the sequence. For 1, 2, 4, 3, 5 the 4 counts as a gap and the 3
            // as late; the 5 is in order again because last stayed at 4.
            if (seq != last + 1) {
                ++m_counters.outOfOrder;
            }
            last = std::max(last, seq);
        } else if (const auto* joined = std::get_if<net::Joined>(&e.message)) {
            c.actor = joined->actor;
            net::Instantiate inst;
            // The first view of this actor's range; Send derives the same number, so poses and
            // calls refer to the object created here.
            inst.viewId = c.actor * net::kViewsPerActor + 1;
            inst.templateName = "Owner_Online";
            inst.data = {std::string("load"), c.actor, std::string("Model 1"), 0, 0, 0, 0, 0};
            c.session.Send(inst);
            // The creator's Joined shows that the room exists, so the others are asked to join
            // only now.
            if (c.creator) {
                for (auto& other : m_clients) {
                    if (other->room == c.room && !other->creator && !other->joinAsked) {
                        other->joinAsked = true;
                        other->session.Send(net::JoinRoom{RoomName(c.room)});
                    }
                }
            }
        } else if (std::get_if<net::Instantiate>(&e.message)) {
            ++c.objectsSeen;
        } else if (const auto* failed = std::get_if<net::RoomFailed>(&e.message)) {
            ++m_counters.failures;
            std::fprintf(stderr, "room_load: %s\n", failed->reason.c_str());
        }
    }

    void Send(Client& c) {
        if (m_start == 0 || m_o.idle) {
            return;
        }
        const uint64_t now = Now();
        // The end is exclusive, so nothing new is sent during the drain and the number of expected
        // calls stands still.
        if (now < m_start || now >= m_end) {
            return;
        }
        const int32_t view = c.actor * net::kViewsPerActor + 1;
        bool sent = false;
        // At most one pose per pass: a client several periods behind catches up over the following
        // passes.
        if (now >= c.nextPose) {
            // 28 bytes of pose: a position and a rotation.
            const float x = float(now % 1000) * 0.01f;
            // nextPose moves in whole periods, so the second value rises by one per pose and wraps
            // to 0 after 65,535.
            c.session.Send(net::Pose{view, uint16_t(c.nextPose / kPoseUs), c.session.serviceTime(), {x, 0, 1}, {}});
            ++m_counters.posesSent;
            c.nextPose += kPoseUs;
            sent = true;
        }
        if (now >= c.nextCall) {
            net::Call call;
            call.viewId = view;
            call.name = "AttackAnim";
            call.target = net::Target::Others;
            call.sendTime = c.session.serviceTime();
            call.args = {float(++c.seq)};
            c.session.Send(call);
            ++m_counters.callsSent;
            c.nextCall += kCallUs;
            sent = true;
        }
        // One flush covers a pose and a call that fall due in the same pass.
        if (sent) {
            c.session.Flush();
        }
    }

    const Options& m_o;
    uint16_t m_port;
    std::vector<std::unique_ptr<Client>> m_clients;
    uint64_t m_start = 0, m_end = 0;
    Counters m_counters;
    LatencyHistogram m_latency;
};

// ---- the driver ----

struct Proc {
    pid_t pid = 0;
    int toWorker = -1, fromWorker = -1;
};

// Reads the VmRSS line, where stol skips the padding and stops at the unit. Returns 0 when the
// file or the line is absent.
long RssKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

// User and system CPU seconds of a process (all its threads), or of one of its threads.
std::pair<double, double> CpuSeconds(pid_t pid, pid_t thread = 0) {
    // The process must not have been reaped yet: the parsing below needs the text of its stat
    // file.
    std::ifstream in("/proc/" + std::to_string(pid) + (thread ? "/task/" + std::to_string(thread) : "") + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The command name in parentheses may itself contain spaces or parentheses, so splitting
    // starts after the last one; the first token is then field 3.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string f;
    double user = 0, sys = 0;
    // Fields 14 and 15 are user and system time in clock ticks; at 100 ticks a second, 250 ticks
    // are 2.5 s.
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) {
            user = std::stod(f);
        } else if (i == 15) {
            sys = std::stod(f);
        }
    }
    const double tick = double(sysconf(_SC_CLK_TCK));
    return {user / tick, sys / tick};
}

// Returns the server's pid and sets port from the first line it prints. The child pins itself
// before execv, since the affinity carries over to the new program and its threads.
pid_t StartServer(const Options& o, uint16_t& port) {
    int out[2];
    if (pipe(out) != 0) {
        Fail("no pipe");
    }
    const pid_t pid = fork();
    if (pid == 0) {
        if (o.serverCpu >= 0) {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(o.serverCpu, &set);
            sched_setaffinity(0, sizeof set, &set);
        }
        dup2(out[1], 1);
        close(out[0]);
        // ENet walks its whole peer table on every service call: size it for the load, not for the maximum.
        const std::string peers = std::to_string(std::min(4095, o.rooms * kRoomSize + 64));
        std::vector<std::string> args = {o.serverBin, "--bind",      "127.0.0.1", "--port",
                                         "0",         "--max-peers", peers,       "--peers-per-address",
                                         peers,       "--max-rooms", "1000"};
        if (!o.tickMs.empty()) {
            args.insert(args.end(), {"--tick-ms", o.tickMs});
        }
        if (!o.sendThreads.empty()) {
            args.insert(args.end(), {"--send-threads", o.sendThreads});
        }
        if (!o.sendCpus.empty()) {
            std::string list;
            for (int cpu : o.sendCpus) {
                list += (list.empty() ? "" : ",") + std::to_string(cpu);
            }
            args.insert(args.end(), {"--send-cpus", list});
        }
        // execv takes a null-terminated array of mutable pointers. These point into args, which
        // must not change from here on.
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        execv(o.serverBin.c_str(), argv.data());
        std::perror("room_load: cannot start the server");
        // _exit skips the exit handlers and output buffers copied from the parent. The pipe closes
        // with the child, so the parent then reads an empty line and fails.
        _exit(127);
    }
    // With this end still open here, the read below would never see end of file if the server died
    // before printing a newline.
    close(out[1]);
    std::string line;
    char ch;
    while (read(out[0], &ch, 1) == 1 && ch != '\n') {
        line += ch;
    }
    // For "listening on HOST:40000" this finds the colon before 40000. If the phrase is missing,
    // the inner find gives npos, the outer search finds nothing either, and the check below
    // catches it.
    const size_t colon = line.find(':', line.find("listening on"));
    if (line.find("listening on") == std::string::npos || colon == std::string::npos) {
        Fail("the server did not start: \"" + line + "\"");
    }
    port = uint16_t(std::stoi(line.substr(colon + 1)));
    return pid;
}

void Tell(const std::vector<Proc>& workers, uint64_t value) {
    for (const Proc& w : workers) {
        WriteAll(w.toWorker, &value, sizeof value);
    }
}

// Waits for the workers in turn; the arrival of the value is the signal, and its content is not
// examined.
void Await(const std::vector<Proc>& workers, const char* what) {
    for (const Proc& w : workers) {
        uint64_t ok = 0;
        if (!ReadAll(w.fromWorker, &ok, sizeof ok)) {
            Fail(std::string("a worker died while ") + what);
        }
    }
}

uint64_t Receive(int fd) {
    uint64_t v = 0;
    if (!ReadAll(fd, &v, sizeof v)) {
        _exit(3);
    }
    return v;
}

// The calls to Receive mirror the driver's Tell calls one for one. Between phases Wait keeps the
// connections alive while the other workers finish.
int WorkerMain(const Options& o, uint16_t port, int firstRoom, int rooms, int in, int out) {
    Worker worker(o, port, firstRoom, rooms);
    const uint64_t one = 1;
    worker.Connect(Receive(in));
    WriteAll(out, &one, sizeof one);
    worker.Wait(in);
    worker.EnterRooms(Receive(in));
    WriteAll(out, &one, sizeof one);
    worker.Wait(in);
    const uint64_t start = Receive(in);
    const uint64_t end = Receive(in);
    // Late calls get at most 10 seconds after the end to arrive.
    worker.Stream(start, end, end + 10'000'000);
    worker.Report(out);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App app("Load generator of the room service", "room_load");
    app.add_option("--server-bin", o.serverBin, "arena-server to start");
    app.add_option("--rooms", o.rooms, "rooms of 8 clients")->check(CLI::Range(1, 511));
    app.add_option("--seconds", o.seconds, "measured seconds")->check(CLI::Range(1.0, 600.0));
    app.add_option("--warmup", o.warmup, "seconds of load before measuring")->check(CLI::Range(0.0, 60.0));
    app.add_option("--workers", o.workers, "client processes")->check(CLI::Range(1, 64));
    app.add_option("--server-cpu", o.serverCpu, "pin the server to this CPU");
    app.add_option("--drop", o.drop, "share of datagrams each client drops")->check(CLI::Range(0.0, 0.5));
    app.add_option("--delay", o.delay, "seconds each client holds datagrams")->check(CLI::Range(0.0, 1.0));
    app.add_option("--server-tick-ms", o.tickMs, "the server's --tick-ms");
    app.add_option("--server-send-threads", o.sendThreads, "the server's --send-threads");
    app.add_option("--send-cpus", o.sendCpus, "the server's --send-cpus, kept free of workers too")->delimiter(',');
    app.add_flag("--idle", o.idle, "connect and enter rooms, send nothing but clock pings");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    // Gives each worker at least one room.
    o.workers = std::min(o.workers, o.rooms);
    const int clients = o.rooms * kRoomSize;

    uint16_t port = 0;
    const pid_t server = StartServer(o, port);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long rssStart = RssKb(server);

    std::vector<Proc> workers;
    for (int w = 0; w < o.workers; ++w) {
        // Spreads the remainder of the division: 10 rooms over 4 workers start at 0, 2, 5 and 7,
        // which gives 2, 3, 2 and 3 rooms.
        const int first = o.rooms * w / o.workers;
        const int count = o.rooms * (w + 1) / o.workers - first;
        int down[2], up[2];
        if (pipe(down) != 0 || pipe(up) != 0) {
            Fail("no pipe");
        }
        const pid_t pid = fork();
        if (pid == 0) {
            if (o.serverCpu >= 0) {
                cpu_set_t set;
                sched_getaffinity(0, sizeof set, &set);
                CPU_CLR(o.serverCpu, &set);
                for (int cpu : o.sendCpus) {
                    CPU_CLR(cpu, &set);
                }
                // An empty CPU set would be refused, so on a machine with no CPU to spare the
                // worker keeps its old one.
                if (CPU_COUNT(&set) > 0) {
                    sched_setaffinity(0, sizeof set, &set);
                }
            }
            close(down[1]);
            close(up[0]);
            // Keeps the child from carrying on with the driver's loop and from flushing output
            // buffers copied from it.
            _exit(WorkerMain(o, port, first, count, down[0], up[1]));
        }
        // The driver drops the worker's ends; otherwise its own copy of up[1] would hide the end
        // of file that Await and the final read rely on.
        close(down[0]);
        close(up[1]);
        workers.push_back(Proc{pid, down[1], up[0]});
    }

    Tell(workers, Now() + 60'000'000);
    Await(workers, "connecting");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long rssConnected = RssKb(server);
    Tell(workers, Now() + 60'000'000);
    Await(workers, "entering rooms");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long rssRooms = RssKb(server);

    // 200 ms ahead, to give the workers time to read both values before the first send is due.
    const uint64_t start = Now() + 200'000;
    const uint64_t measureFrom = start + uint64_t(o.warmup * 1e6);
    const uint64_t end = measureFrom + uint64_t(o.seconds * 1e6);
    Tell(workers, start);
    Tell(workers, end);
    // Treats the value from Now() as a steady_clock time, so both must count from the same epoch.
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::microseconds(measureFrom)));
    // The clients' CPU too, to tell a saturated load generator from a slow server.
    auto workersCpu = [&] {
        double total = 0;
        for (const Proc& w : workers) {
            const auto [user, sys] = CpuSeconds(w.pid);
            total += user + sys;
        }
        return total;
    };
    const auto cpu0 = CpuSeconds(server);
    // The main thread's id equals the process id, which selects that thread alone.
    const auto room0 = CpuSeconds(server, server);
    const double workers0 = workersCpu();
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::microseconds(end)));
    const auto cpu1 = CpuSeconds(server);
    const auto room1 = CpuSeconds(server, server);
    const double workers1 = workersCpu();

    Counters total;
    LatencyHistogram latency;
    for (const Proc& w : workers) {
        Counters c;
        LatencyHistogram h;
        if (!ReadAll(w.fromWorker, &c, sizeof c) || !ReadAll(w.fromWorker, &h.total, sizeof h.total) ||
            !ReadAll(w.fromWorker, &h.maxUs, sizeof h.maxUs) ||
            !ReadAll(w.fromWorker, h.counts.data(), h.counts.size() * sizeof(uint64_t))) {
            Fail("a worker died before reporting");
        }
        total.posesSent += c.posesSent;
        total.callsSent += c.callsSent;
        total.posesReceived += c.posesReceived;
        total.callsReceived += c.callsReceived;
        total.lost += c.lost;
        total.outOfOrder += c.outOfOrder;
        total.disconnects += c.disconnects;
        total.failures += c.failures;
        latency.Merge(h);
        // Reaped after its whole report has been read. The buckets exceed a pipe's usual capacity,
        // so waiting first would leave the worker stuck in its write and the driver stuck here.
        waitpid(w.pid, nullptr, 0);
    }
    kill(server, SIGINT);
    waitpid(server, nullptr, 0);

    // Sends and deliveries span the warm-up and the measured window; rates are over both.
    const double streamed = o.warmup + o.seconds;
    // CPU time was sampled over the measured part alone, so its shares divide by this and not by
    // streamed.
    const double window = o.seconds;
    std::printf("rooms %d, clients %d, %s%.0f s measured after %.0f s warm-up, loss %.0f%%, delay %.0f ms\n", o.rooms,
                clients, o.idle ? "idle, " : "", window, o.warmup, o.drop * 100, o.delay * 1000);
    // With 10 rooms, 80 clients sending 20 poses and 1 call a second make 1,680 messages a second
    // in, and up to 7 times that, 11,760, delivered.
    std::printf("messages in   %10.0f /s  (%llu poses, %llu calls)\n",
                double(total.posesSent + total.callsSent) / streamed, (unsigned long long)total.posesSent,
                (unsigned long long)total.callsSent);
    std::printf("deliveries    %10.0f /s  (%llu poses, %llu calls)\n",
                double(total.posesReceived + total.callsReceived) / streamed, (unsigned long long)total.posesReceived,
                (unsigned long long)total.callsReceived);
    // May exceed 100 %, because the time of all the server's threads is added up.
    std::printf("server cpu    %9.1f %% of one core (user %.1f %%, system %.1f %%)\n",
                100.0 * (cpu1.first - cpu0.first + cpu1.second - cpu0.second) / window,
                100.0 * (cpu1.first - cpu0.first) / window, 100.0 * (cpu1.second - cpu0.second) / window);
    // The rooms run on the main thread; the rest is the send threads'.
    const double roomCpu = room1.first - room0.first + room1.second - room0.second;
    std::printf("              room thread %.1f %% (user %.1f %%, system %.1f %%), send threads %.1f %%\n",
                100.0 * roomCpu / window, 100.0 * (room1.first - room0.first) / window,
                100.0 * (room1.second - room0.second) / window,
                100.0 * (cpu1.first - cpu0.first + cpu1.second - cpu0.second - roomCpu) / window);
    std::printf("clients cpu   %9.1f %% of one core over %d workers\n", 100.0 * (workers1 - workers0) / window,
                o.workers);
    // An idle run has no samples and skips this line. Otherwise the samples include the warm-up
    // and the drain, and a percentile, being a bucket's upper edge, can exceed the exact maximum
    // by up to 10 µs.
    if (latency.total > 0) {
        std::printf("one-way ms    p50 %.2f  p99 %.2f  p99.9 %.2f  max %.2f  (%llu samples)\n",
                    latency.Percentile(0.5) / 1000, latency.Percentile(0.99) / 1000, latency.Percentile(0.999) / 1000,
                    double(latency.maxUs) / 1000, (unsigned long long)latency.total);
    }
    std::printf("reliable lost %llu, out of order %llu, disconnects %llu, room failures %llu\n",
                (unsigned long long)total.lost, (unsigned long long)total.outOfOrder,
                (unsigned long long)total.disconnects, (unsigned long long)total.failures);
    std::printf("server memory %ld KiB at start, %.1f KiB per idle connected client, %.1f KiB per room of 8\n",
                rssStart, double(rssConnected - rssStart) / clients, double(rssRooms - rssConnected) / o.rooms);
    // Lost calls and disconnects decide the exit status; order breaks and room failures are just
    // printed.
    return total.lost == 0 && total.disconnects == 0 ? 0 : 1;
}
