// What a cluster survives: a node killed outright, Redis restarted, forged tickets and garbage in the directory.
#include "cluster_harness.h"
#include "server_process.h"

#include "server/cluster/directory_records.h"
#include "server/cluster/join_ticket.h"

namespace {

using server::cluster::ReplyText;

// The doomed node is a real process because a TestNode would stop its directory in its destructor,
// and the point here is a death with no goodbye. The room first has to show up in a lobby on
// node0, so that its later absence proves it was dropped and not that it never arrived.
TEST_F(ClusterTest, AKilledNodeAndItsRoomsLeaveTheDirectoryWithinItsTimeToLive) {
    StartNodes(1);
    const std::string secret = "the doomed node's secret";
    ServerProcess doomed({"--bind", "127.0.0.1", "--port", "0", "--cluster", redis.url(), "--node-name", "doomed",
                          "--status-every", "0.5"},
                         {"ARENA_CLUSTER_SECRET=" + secret});
    ASSERT_TRUE(doomed.WaitFor("reached at 127.0.0.1:")) << doomed.output();
    const size_t at = doomed.output().find("reached at 127.0.0.1:") + std::string("reached at 127.0.0.1:").size();
    const uint16_t port = uint16_t(std::stoi(doomed.output().substr(at)));

    // Welcomed takes a bare port, as the doomed node is not in `nodes`. Pump polls this client's
    // session only; the process runs its own loop.
    TestClient& host = Welcomed(port, "host");
    host.session.Send(net::CreateRoom{"doomed room", 8, {}});
    TestClient& watcher = On(0, "watcher");
    ASSERT_TRUE(PumpUntil([&] { return Lists(watcher, "doomed room"); })) << doomed.output();
    ASSERT_TRUE(doomed.WaitFor("1 other nodes")) << "the status line names the cluster: " << doomed.output();

    // SIGKILL cannot be caught, so the process gets no chance to delete its keys. Only their
    // expiry in Redis can remove them.
    doomed.Kill(SIGKILL);
    const auto killed = std::chrono::steady_clock::now();
    // The wait allows 6 s, more than the 4 s checked below, so an expiry that is somewhat late is
    // reported with its measured time and not as a bare timeout.
    ASSERT_TRUE(PumpUntil([&] { return !Lists(watcher, "doomed room"); }, 6.0));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count();
    // The last renewal came before the kill, so at most 3 s of life were left; the extra second is
    // for node0 to notice and tell its lobby.
    EXPECT_LE(seconds, 3.0 + 1.0) << "a node's keys live 3 s past its last renewal";
    auto link = redis.Link();
    // An empty lobby shows only node0's view. The keys are read from Redis itself, the claim too,
    // since a claim left behind would keep the room's name taken.
    EXPECT_TRUE(server::cluster::IsNil(link->Command({"GET", "arena:node:doomed"}).get()));
    EXPECT_TRUE(server::cluster::IsNil(link->Command({"GET", "arena:claim:doomed room"}).get()));

    // Wait drains the pipe after the process has ended, so the search for the secret covers its
    // last output as well.
    doomed.Wait();
    EXPECT_EQ(doomed.output().find(secret), std::string::npos) << "the secret is never printed";
}

// Redis is killed and started again on the same port without persistence, so it comes back empty.
// Whatever keys are found at the end must have been written anew by the nodes.
TEST_F(ClusterTest, NodesServeTheirOwnRoomsWithoutRedisAndRegisterAgainWhenItIsBack) {
    StartNodes();
    TestClient& a = On(0, "a");
    a.session.Send(net::CreateRoom{"before", 8, {}});
    TestClient& b = On(1, "b");
    ASSERT_TRUE(PumpUntil([&] { return Lists(b, "before"); }));

    redis.Stop();
    // Waits for the node's own word that Redis is lost, so the steps below run while it is cut off
    // and not in the moments before it notices.
    ASSERT_TRUE(PumpUntil([&] {
        return nodes[0]->cluster->StatusText().find("unreachable, serving this node's rooms alone") !=
               std::string::npos;
    })) << nodes[0]->cluster->StatusText();
    // Alone, a node still makes and fills its own rooms.
    TestClient& c = On(0, "c");
    TestClient& d = On(0, "d");
    c.session.Send(net::CreateRoom{"during", 8, {}});
    // The room must exist before the second client asks for it; the two requests come over
    // separate connections and have no order between them.
    ASSERT_TRUE(PumpUntil([&] { return c.Count<net::Joined>() > 0; }));
    d.session.Send(net::JoinRoom{"during"});
    ASSERT_TRUE(PumpUntil([&] { return d.Count<net::Joined>() > 0; }));

    ASSERT_TRUE(redis.Start());
    TestClient& e = On(2, "e");
    // "during" was made while Redis was down, so seeing it on node1 and node2 shows that node0
    // also registers the rooms it made alone.
    EXPECT_TRUE(PumpUntil([&] { return Lists(b, "during") && Lists(e, "during") && Lists(e, "before"); }))
        << nodes[2]->cluster->StatusText();
    auto link = redis.Link();
    for (const char* key : {"arena:node:node0", "arena:node:node1", "arena:node:node2", "arena:claim:during"}) {
        EXPECT_FALSE(server::cluster::IsNil(link->Command({"GET", key}).get())) << key << " registered again";
    }
    EXPECT_TRUE(PumpUntil([&] { return nodes[0]->cluster->StatusText().find("2 other nodes") != std::string::npos; }));
}

// Binding to port 0 makes the kernel pick a free port, which getsockname then reads back. The
// socket is closed before returning, so nobody listens at that port, which is just what the mute
// node below needs. It is UDP because ENet runs over UDP.
uint16_t FreeUdpPort() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// The mute node exists only as records written by hand. A client is sent to its address, gets no
// reply, and has to end up where it was, still connected and in the lobby of node0.
TEST_F(ClusterTest, AJoinSentToANodeThatDoesNotAnswerFailsAndLeavesThePlayerInTheLobby) {
    StartNodes(1);
    // The directory lists a node, fresh and with a room, but nothing listens at its address.
    auto link = redis.Link();
    const server::cluster::NodeRecord mute{
        "mute", "127.0.0.1", FreeUdpPort(), 1, 1, 10, 10, 0.0, server::cluster::WallMillis()};
    const server::cluster::NodeRoom silent{"mute", server::RoomRecord{net::LobbyRoom{"silent", 1, 8, {}}, true}};
    // Nobody renews these keys, so they get 60 s to live, well beyond the test. The node's key
    // goes in before its room, because a room whose node has no key is skipped.
    link->Command({"SET", "arena:node:mute", server::cluster::ToJson(mute), "PX", "60000"});
    link->Command({"SET", "arena:room:mute:silent", server::cluster::ToJson(silent), "PX", "60000"});
    // The news lets node0 hear of the room at once; otherwise it would have to wait for its next
    // full reread, up to 2 s at the harness's pace.
    link->Command(
        {"PUBLISH", "arena:directory",
         server::cluster::ToJson(server::cluster::DirectoryNews{server::cluster::DirectoryNews::Kind::Room, silent})});
    TestClient& c = On(0, "c");
    ASSERT_TRUE(PumpUntil([&] { return Lists(c, "silent"); }));

    c.session.Send(net::JoinRoom{"silent"});
    // The attempt to reach the mute node has to time out before the failure arrives, so this wait
    // is longer than the default 5 s.
    ASSERT_TRUE(PumpUntil([&] { return c.Count<net::RoomFailed>() > 0; }, 8.0));
    EXPECT_NE(c.Of<net::RoomFailed>()[0].reason.find("did not answer"), std::string::npos)
        << c.Of<net::RoomFailed>()[0].reason;
    // `gone` is set by a Disconnected event, so this checks that the failed move did not end the
    // connection as the game sees it.
    EXPECT_FALSE(c.gone);
    // Back on its own node, in its lobby: rooms made there still reach it, and it can play.
    TestClient& other = On(0, "other");
    other.session.Send(net::CreateRoom{"fresh", 8, {}});
    EXPECT_TRUE(PumpUntil([&] { return Lists(c, "fresh"); }));
    c.session.Send(net::JoinRoom{"fresh"});
    EXPECT_TRUE(PumpUntil([&] { return c.Count<net::Joined>() > 0; }));
}

// A stalled Redis is harder on a node than a dead one: the connection stays open and just gives no
// answer. The nodes' service is polled from the test's own loop, so a Poll that waited for Redis
// would hold up every step here and show in the elapsed time.
TEST_F(ClusterTest, ARedisThatStallsNeverHoldsTheRoomThread) {
    StartNodes(2);
    TestClient& host = On(0, "host");
    host.session.Send(net::CreateRoom{"alpha", 8, {}});
    ASSERT_TRUE(PumpUntil([&] { return host.Count<net::Joined>() > 0; }));

    // Every command of the nodes now waits 3 s in Redis, past the nodes' own 1 s timeout.
    auto link = redis.Link();
    ASSERT_EQ(ReplyText(link->Command({"CLIENT", "PAUSE", "3000"}).get()), "OK");
    const auto paused = std::chrono::steady_clock::now();
    TestClient& guest = On(0, "guest");
    guest.session.Send(net::JoinRoom{"alpha"});
    ASSERT_TRUE(PumpUntil([&] { return guest.Count<net::Joined>() > 0; }));
    host.session.Send(Rpc(1, "EndOnline", net::Target::Others));
    ASSERT_TRUE(PumpUntil([&] { return guest.Count<net::Call>() > 0; }));
    // The waits above allow 5 s each and would pass even if a step sat out the whole 3 s pause.
    // This bound, below the length of the pause, is what catches such a step.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - paused).count(), 2.0)
        << "the welcome, the join and the call went on while Redis stalled";

    // The nodes may have dropped their links during the pause, so the limit covers the rest of it,
    // linking again and a reread. The one room elsewhere for node1 is "alpha" on node0.
    EXPECT_TRUE(PumpUntil(
        [&] {
            return nodes[0]->cluster->StatusText().find("Redis linked, 1 other nodes") != std::string::npos &&
                   nodes[1]->cluster->StatusText().find("1 rooms elsewhere") != std::string::npos;
        },
        10.0))
        << nodes[1]->cluster->StatusText();
}

// Each bad ticket is wrong in one respect, and the expected text names the check that must catch
// it. The last ticket is right in all of them and comes from the same guest, which shows that the
// guest itself was not the reason for the refusals.
TEST_F(ClusterTest, AForgedExpiredOrMisdirectedTicketIsRefused) {
    StartNodes(2);
    TestClient& host = On(0, "host");
    host.session.Send(net::CreateRoom{"alpha", 8, {}});
    ASSERT_TRUE(PumpUntil([&] { return host.Count<net::Joined>() > 0; }));

    const server::cluster::TicketSigner cluster(kTestSecret);
    // The harness gives kTestSecret to its nodes, so `cluster` signs just as they do, while
    // `stranger` makes tickets of the right form with the wrong key.
    const server::cluster::TicketSigner stranger("another cluster's secret");
    const uint64_t now = server::cluster::WallMillis();
    auto ticket = [&](const server::cluster::TicketSigner& signer, std::string node, std::string player,
                      uint64_t expires) {
        net::JoinTicket t{std::move(node), "alpha", std::move(player), expires, {}};
        signer.Sign(t);
        return t;
    };
    // Signed for "someone" and then renamed to the guest who presents it. All the fields now fit,
    // so only the signature can give the change away.
    net::JoinTicket tampered = ticket(cluster, "node0", "someone", now + 10'000);
    tampered.player = "guest";
    struct Case {
        const char* what;
        net::JoinTicket ticket;
        const char* reason;
    };
    // Times are wall-clock milliseconds: now - 5'000 must be reported as "5 s ago". `now` is read
    // once before the cases, so the expired one has to run soon after it.
    const Case cases[] = {
        {"unsigned", net::JoinTicket{"node0", "alpha", "guest", now + 10'000, {}}, "its signature does not match"},
        {"signed with another secret", ticket(stranger, "node0", "guest", now + 10'000),
         "its signature does not match"},
        {"altered after signing", tampered, "its signature does not match"},
        {"expired", ticket(cluster, "node0", "guest", now - 5'000), "it expired 5 s ago"},
        {"for another node", ticket(cluster, "node1", "guest", now + 10'000), "it is for node \"node1\""},
        {"for another player", ticket(cluster, "node0", "host", now + 10'000), "it is for player \"host\""},
    };
    TestClient& guest = On(0, "guest");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One guest sends all the tickets and its messages pile up, so the wait is for one failure
        // more than before. back() is then the answer to this case and not to an earlier one.
        const size_t before = guest.Count<net::RoomFailed>();
        guest.session.Send(net::TicketJoin{c.ticket});
        ASSERT_TRUE(PumpUntil([&] { return guest.Count<net::RoomFailed>() > before; }));
        const std::string reason = guest.Of<net::RoomFailed>().back().reason;
        // rfind with position 0 can match only at the start, so this tests for the prefix.
        EXPECT_EQ(reason.rfind("join ticket refused: ", 0), 0u) << reason;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
    EXPECT_EQ(guest.Count<net::Joined>(), 0u);
    // The host is still the sole member, so no refused ticket let the guest in on the server's
    // side either.
    EXPECT_EQ(nodes[0]->server.service().room("alpha")->members.size(), 1u);

    guest.session.Send(net::TicketJoin{ticket(cluster, "node0", "guest", now + 10'000)});
    EXPECT_TRUE(PumpUntil([&] { return guest.Count<net::Joined>() > 0; })) << "a good ticket lets the guest in";
}

TEST_F(ClusterTest, GarbageInTheDirectoryIsIgnoredWithOneLogLine) {
    StartNodes(2);
    auto link = redis.Link();
    server::cluster::NodeRoom ghost{"ghost", server::RoomRecord{net::LobbyRoom{"haunt", 1, 8, {}}, true}};
    // Valid JSON under the name of a live node, but with impossible numbers: 300 players in a room
    // for 8. It has to be caught by checking values, not by the parser.
    const std::string overfull = R"({"node":"node1","name":"big","players":300,"maxPlayers":8,"open":true,)"
                                 R"("properties":[]})";
    // Capturing starts before the garbage is written, because the directory threads may read and
    // report it at any moment from then on.
    testing::internal::CaptureStderr();
    link->Command({"SET", "arena:room:node9:x", "not json"});
    link->Command({"SET", "arena:node:bogus", "{}"});
    link->Command({"SET", "arena:room:node1:big", overfull});
    // A room whose node has no key: a node that stopped answering long ago. It is skipped, not reported.
    link->Command({"SET", "arena:room:ghost:haunt", server::cluster::ToJson(ghost)});
    // This key is outside the "arena:" names, so the nodes must neither read it as a record nor
    // mention it in the log.
    link->Command({"SET", "game:something:else", "of another program"});
    link->Command({"PUBLISH", "arena:directory", "{\"op\":\"explode\"}"});

    TestClient& a = On(0, "a");
    a.session.Send(net::CreateRoom{"real", 8, {}});
    TestClient& b = On(1, "b");
    ASSERT_TRUE(PumpUntil([&] { return Lists(b, "real"); }));
    // With resyncSeconds at 2.0 the bad keys are read again within this time, so a node that
    // reports the same key on each reread would be found out.
    PumpFor(2.5); // past a full reread of the directory
    const std::string log = testing::internal::GetCapturedStderr();

    EXPECT_EQ(Lobby(b).size(), 1u) << "only the real room is listed";
    EXPECT_EQ(Lobby(On(0, "c")).size(), 1u);
    EXPECT_NE(nodes[1]->cluster->StatusText().find("Redis linked, 1 other nodes"), std::string::npos);
    for (const char* key :
         {"\"arena:room:node9:x\"", "\"arena:node:bogus\"", "\"arena:room:node1:big\"", "\"arena:directory\""}) {
        // One line per node that read it, and never a second one from the same node.
        const size_t lines = [&] {
            // Counts the places where the quoted key occurs, searching on from one character past
            // each match. Two nodes are running, so a total of 3 would mean that one of them
            // reported the key twice.
            size_t n = 0;
            for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
                ++n;
            }
            return n;
        }();
        EXPECT_GE(lines, 1u) << key << "\n" << log;
        EXPECT_LE(lines, 2u) << key << "\n" << log;
    }
    EXPECT_EQ(log.find("game:something"), std::string::npos);
    EXPECT_EQ(log.find("haunt"), std::string::npos);
}

TEST_F(ClusterTest, ASecondNodeOfTheSameNameIsRefused) {
    // Each process gets a port of its own through port 0 and they share the secret, so the name is
    // all that can clash.
    auto start = [&](const char* name) {
        return std::make_unique<ServerProcess>(
            std::vector<std::string>{"--bind", "127.0.0.1", "--port", "0", "--cluster", redis.url(), "--node-name",
                                     name},
            std::vector<std::string>{std::string("ARENA_CLUSTER_SECRET=") + kTestSecret});
    };
    auto first = start("twin");
    // The first must be registered before the second starts; otherwise either of them could win
    // the name.
    ASSERT_TRUE(first->WaitFor("registered with Redis")) << first->output();
    auto second = start("twin");
    // Nothing kills the second process here: Wait returns because it exits by itself. Its code is
    // 1, where the bad flags in the test below give 2.
    EXPECT_EQ(second->Wait(), 1) << second->output();
    EXPECT_NE(second->output().find("--node-name twin: a live node at 127.0.0.1:"), std::string::npos)
        << second->output();
    auto third = start("triplet");
    EXPECT_TRUE(third->WaitFor("registered with Redis")) << "another name is fine: " << third->output();
}

// A plain TEST without the fixture, as no Redis is needed: the refusal has to come from the flags
// and the environment alone.
TEST(ClusterFlags, ANodeWithoutTheSharedSecretOrWithABadUrlRefusesToStart) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        const char* says;
    };
    // ServerProcess removes any inherited ARENA_CLUSTER_SECRET, so the first case really runs
    // without one, whatever the shell of the tester holds. Port 99999 is above 65535, the highest
    // there is.
    const Case cases[] = {
        {{"--cluster", "redis://127.0.0.1:1"}, {}, "ARENA_CLUSTER_SECRET"},
        {{"--cluster", "redis://127.0.0.1:1"}, {"ARENA_CLUSTER_SECRET="}, "ARENA_CLUSTER_SECRET"},
        {{"--cluster", "redis://127.0.0.1:1", "--cluster-secret-file", "/nonexistent/secret"},
         {},
         "/nonexistent/secret"},
        {{"--cluster", "http://127.0.0.1:1"}, {"ARENA_CLUSTER_SECRET=s"}, "expected redis://HOST:PORT"},
        {{"--cluster", "redis://127.0.0.1:99999"}, {"ARENA_CLUSTER_SECRET=s"}, "expected redis://HOST:PORT"},
        {{"--cluster", "redis://h:1", "--public", "nowhere"}, {"ARENA_CLUSTER_SECRET=s"}, "--public"},
        {{"--cluster", "redis://h:1", "--node-name", "a b"}, {"ARENA_CLUSTER_SECRET=s"}, "--node-name"},
        {{"--node-name", "lonely"}, {}, "--cluster"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::vector<std::string> args{"--bind", "127.0.0.1", "--port", "0"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ServerProcess process(args, c.env);
        EXPECT_EQ(process.Wait(), 2) << process.output();
        EXPECT_NE(process.output().find(c.says), std::string::npos) << process.output();
        // The first newline must also be the last character. For empty output both sides would be
        // npos and agree, so it is the check above that rules out a silent exit.
        EXPECT_EQ(process.output().find('\n'), process.output().size() - 1) << "one line: " << process.output();
    }
}

} // namespace
