/*
 * Turns the command line into a ServerOptions, a request for help, or a one-line error. CLI11
 * writes each given flag straight into the options, so a field whose flag is absent keeps the
 * default it had when parsing began. Values that depend on more than one flag, or need another
 * unit, are worked out after a successful parse, and only then is the result marked ok.
 */
#include "server/server_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <sched.h>

namespace server {

std::string ServerUsage() {
    return "usage: arena-server [--port P] [--bind ADDR] [--max-rooms N] [--max-peers N] [--peers-per-address N] "
           "[--tick-ms T] [--send-threads N] [--send-cpus LIST] [--policy FILE] [--status-every S] [--cluster "
           "redis://HOST:PORT [--public ADDR:PORT] "
           "[--node-name NAME] [--cluster-secret-file FILE]]";
}

ServerParse ParseServerOptions(const std::vector<std::string>& args) {
    ServerParse parse;
    ServerOptions& o = parse.options;
    CLI::App app("The room service of the arena game", "arena-server");
    app.add_option("--port", o.net.port, "UDP port, 0 for any free one")->check(CLI::Range(0, 65535));
    app.add_option("--bind", o.net.bind, "IPv4 address to listen on");
    app.add_option("--max-rooms", o.net.limits.maxRooms, "rooms the service holds at most")
        ->check(CLI::Range(size_t(1), size_t(100000)));
    app.add_option("--max-peers", o.net.maxPeers, "connections at most")->check(CLI::Range(size_t(1), size_t(4095)));
    app.add_option("--peers-per-address", o.net.peersPerAddress, "connections one address may hold")
        ->check(CLI::Range(size_t(1), size_t(4095)));
    // The flag is in milliseconds but the option is kept in microseconds, so a local carries the
    // default in and the result is converted back after parsing.
    double tickMs = o.net.tickUs / 1000.0;
    app.add_option("--tick-ms", tickMs, "a busy service's tick: what it sends meanwhile goes out batched")
        ->check(CLI::Range(0.0, 50.0));
    // A standalone service hands the kernel's sending to threads of its own by default; the rooms stay on one.
    o.net.sendThreads = 2;
    // The option handles are kept so that, after parsing, count() can tell a flag that was given
    // from a default.
    auto* sendThreads =
        app.add_option("--send-threads", o.net.sendThreads, "threads that send the datagrams (0: the room thread)")
            ->check(CLI::Range(0, 16));
    auto* sendCpus = app.add_option("--send-cpus", o.net.sendCpus,
                                    "CPUs the send threads run on, comma-separated; "
                                    "one thread each unless --send-threads says")
                         ->delimiter(',')
                         ->check(CLI::Range(0, CPU_SETSIZE - 1));
    app.add_option("--policy", o.policyFile, "message policy table (JSON)");
    // The range binds only a value that was given; the default 0, meaning no status lines, lies
    // outside it and is reached by leaving the flag out.
    app.add_option("--status-every", o.statusEvery, "seconds between status lines")->check(CLI::Range(0.1, 86400.0));
    auto* cluster = app.add_option("--cluster", o.cluster, "join the cluster whose directory is this Redis");
    app.add_option("--public", o.publicAddress, "ADDR:PORT clients of other nodes are sent to")->needs(cluster);
    app.add_option("--node-name", o.nodeName, "this node's name in the cluster")->needs(cluster);
    app.add_option("--cluster-secret-file", o.clusterSecretFile, "file holding the cluster's shared secret")
        ->needs(cluster);
    // CLI11's vector overload of parse takes the arguments last first, so they are turned round
    // here.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        parse.help = true;
        return parse;
    } catch (const CLI::ParseError& e) {
        std::string what = e.what();
        std::replace(what.begin(), what.end(), '\n', ' ');
        parse.error = "arena-server: " + what + "; " + ServerUsage();
        return parse;
    }
    // Adding 0.5 rounds to the nearest microsecond where the cast alone would cut down: 0.0126 ms
    // is 12.6, then 13.1, stored as 13.
    o.net.tickUs = int(tickMs * 1000.0 + 0.5);
    // A CPU list without a thread count sets the count: "--send-cpus 2,3,5" gives three threads,
    // while adding "--send-threads 1" keeps one.
    if (sendCpus->count() > 0 && sendThreads->count() == 0) {
        o.net.sendThreads = int(o.net.sendCpus.size());
    }
    o.net.maxPeers = std::max<size_t>(o.net.maxPeers, 1);
    // Copied after parsing so that the room service's own limit follows --max-peers too.
    o.net.limits.maxPeers = o.net.maxPeers;
    parse.ok = true;
    return parse;
}

} // namespace server
