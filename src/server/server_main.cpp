// arena-server: the room service for online play.
#include "platform/net/wire/message_policy.h"
#include "server/cluster/cluster_node.h"
#include "server/cluster/cluster_setup.h"
#include "server/enet_server.h"
#include "server/server_options.h"
#include "server/server_status.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>

namespace {

// Written by the signal handler and read by the main loop, so it is atomic; a stop takes effect
// once the Poll in progress returns.
std::atomic<bool> g_stop{false};

void OnSignal(int) {
    g_stop = true;
}

} // namespace

int main(int argc, char** argv) {
    const server::ServerParse parse = server::ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parse.help) {
        std::printf("%s\n", server::ServerUsage().c_str());
        return 0;
    }
    if (!parse.ok) {
        std::fprintf(stderr, "%s\n", parse.error.c_str());
        return server::kUsageExitCode;
    }
    const server::ServerOptions& options = parse.options;
    net::MessagePolicy policy;
    std::string error;
    const std::string policyFile = options.policyFile.empty() ? net::MessagePolicy::DefaultPath() : options.policyFile;
    if (!policy.Load(policyFile, error)) {
        std::fprintf(stderr, "arena-server: %s\n", error.c_str());
        return 1;
    }
    server::EnetServer service(policy, options.net);
    if (!service.Open(error)) {
        std::fprintf(stderr, "arena-server: %s\n", error.c_str());
        return 1;
    }
    // Declared outside the branch because the startup message further down still reads it.
    server::cluster::ClusterDef clusterDef;
    std::unique_ptr<server::cluster::ClusterNode> cluster;
    if (!options.cluster.empty()) {
        // The port is taken from the opened service, not from the options: with --port 0 the real
        // number exists only after Open.
        if (!server::cluster::ClusterDefFromOptions(options, service.port(), clusterDef, error)) {
            std::fprintf(stderr, "arena-server: %s\n", error.c_str());
            return server::kUsageExitCode;
        }
        cluster = std::make_unique<server::cluster::ClusterNode>(clusterDef);
        // The name is checked before the node is attached or started, so a name already taken ends
        // the process with nothing to undo in the cluster.
        if (!cluster->NameIsFree(error)) {
            std::fprintf(stderr, "arena-server: %s\n", error.c_str());
            return 1;
        }
        // The service gets a bare pointer while the unique_ptr keeps ownership, so the node has to
        // stay alive for as long as the service may use it.
        service.SetDirectory(cluster.get());
        cluster->Start();
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("arena-server listening on %s:%u (game version %s, %zu rooms, %zu peers at most)\n",
                options.net.bind.c_str(), unsigned(service.port()), policy.gameVersion().c_str(),
                options.net.limits.maxRooms, options.net.maxPeers);
    if (cluster) {
        std::printf("arena-server node %s of the cluster at redis://%s:%u, reached at %s:%u\n",
                    clusterDef.nodeName.c_str(), clusterDef.redisHost.c_str(), unsigned(clusterDef.redisPort),
                    clusterDef.publicHost.c_str(), unsigned(clusterDef.publicPort));
    }
    // Stdout is block-buffered when it goes to a file or pipe; without the flush, the lines above
    // could sit unseen while the server runs.
    std::fflush(stdout);
    auto statusLine = [&](server::ServerStatus& status) {
        std::string line = status.Line(service);
        return cluster ? line + ", " + cluster->StatusText() : line;
    };

    server::ServerStatus status;
    using Clock = std::chrono::steady_clock;
    const auto every = std::chrono::duration<double>(options.statusEvery);
    auto nextStatus = Clock::now() + std::chrono::duration_cast<Clock::duration>(every);
    // The directory's news reach the room thread only when it polls: a node waits less, so a room made elsewhere
    // is listed here within a few milliseconds rather than two idle polls.
    const int pollMs = cluster ? 2 : 10;
    while (!g_stop) {
        service.Poll(pollMs);
        if (options.statusEvery > 0.0 && Clock::now() >= nextStatus) {
            std::printf("%s\n", statusLine(status).c_str());
            std::fflush(stdout);
            // Steps from the last due time, not from now, so the schedule does not drift. After a
            // stall the overdue lines come out one per pass: with 10 s steps and a stall from 5 s
            // to 35 s, the lines due at 10, 20 and 30 follow each other and the next waits for 40.
            nextStatus += std::chrono::duration_cast<Clock::duration>(every);
        }
    }
    // The order matters: the final line is built after Shutdown, so it counts what was sent while
    // closing, and before Stop, because it still asks the node for its status text.
    service.Shutdown(500);
    std::printf("arena-server stopped: %s\n", statusLine(status).c_str());
    if (cluster) {
        cluster->Stop();
    }
    return 0;
}
