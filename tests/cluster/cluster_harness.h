/*
 * Runs a small cluster inside one test process: a private Redis, some nodes and their clients. A
 * test calls StartNodes, then On or Welcomed for each client, sends requests through the client's
 * session and waits with PumpUntil. Pump polls the nodes' servers and then the sessions, and keeps
 * what arrives in `received`, from which Lobby and Lists work out what a client sees. Rooms and
 * clients stand still while a test does not pump; the nodes' directories go on in threads of their
 * own.
 */
#pragma once

#include "redis_process.h"

#include "server/cluster/cluster_node.h"
#include "server/loopback_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

inline constexpr const char* kTestSecret = "a secret only the tests know";

// One node in the test's process: the room service and its cluster directory. The directory's thread runs on its
// own; the test's loop pumps the service like a real server's would.
struct TestNode {
    server::EnetServer server;
    std::unique_ptr<server::cluster::ClusterNode> cluster;

    TestNode(const std::string& name, uint16_t redisPort, size_t maxRooms) : server(GamePolicy(), Def(maxRooms)) {
        std::string error;
        // The server is opened first because the directory announces the port it was really given,
        // which server.port() is asked for below.
        if (!server.Open(error)) {
            throw std::runtime_error(error);
        }
        server::cluster::ClusterDef def;
        def.redisPort = redisPort;
        def.nodeName = name;
        def.publicHost = "127.0.0.1";
        def.publicPort = server.port();
        def.secret = kTestSecret;
        def.maxRooms = maxRooms;
        def.maxPeers = 100;
        // A quicker pace than a real node's, so each test takes a second or two.
        def.beatSeconds = 0.2;
        // The lifetime spans five beats (1.0 s / 0.2 s), which leaves room for a late one.
        // Bringing the two close together would let live nodes drop out of the directory.
        def.ttlSeconds = 1.0;
        def.resyncSeconds = 2.0;
        cluster = std::make_unique<server::cluster::ClusterNode>(def);
        // The service gets a bare pointer while TestNode keeps ownership, and it is set before the
        // directory starts to run.
        server.SetDirectory(cluster.get());
        cluster->Start();
    }
    ~TestNode() { cluster->Stop(); }

    static server::EnetServerDef Def(size_t maxRooms) {
        server::EnetServerDef def = Loopback::WithLoopback({});
        def.limits.maxRooms = maxRooms;
        def.maxPeers = def.limits.maxPeers = 100;
        return def;
    }
};

// A Redis and three nodes, and clients of any of them.
class ClusterTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (RedisProcess::Binary().empty()) {
            GTEST_SKIP() << "redis-server is not installed (scripts/install-deps installs it); no cluster to test";
        }
        ASSERT_TRUE(redis.Start()) << "redis-server did not start on port " << redis.port();
    }
    void TearDown() override {
        for (auto& c : clients) {
            c->session.Close();
        }
        // Destroying the nodes stops their directories while Redis is normally still up, since
        // `redis` is stopped by its own destructor after TearDown.
        nodes.clear();
    }

    void StartNodes(size_t count = 3, size_t maxRooms = 50) {
        for (size_t i = 0; i < count; ++i) {
            nodes.push_back(std::make_unique<TestNode>("node" + std::to_string(i), redis.port(), maxRooms));
        }
        // Every node has seen the others before the test begins.
        ASSERT_TRUE(PumpUntil([&] {
            return std::all_of(nodes.begin(), nodes.end(), [&](const auto& n) {
                // StartNodes(3) waits for "2 other nodes" in each status, and StartNodes(1) for "0
                // other nodes".
                return n->cluster->StatusText().find(std::to_string(count - 1) + " other nodes") != std::string::npos;
            });
        })) << nodes[0]->cluster->StatusText();
    }

    void Pump() {
        for (auto& n : nodes) {
            n->server.Poll(0);
        }
        for (auto& c : clients) {
            std::vector<net::SessionEvent> events;
            c->session.Poll(events);
            for (net::SessionEvent& e : events) {
                if (e.kind == net::SessionEvent::Kind::Disconnected) {
                    c->gone = true;
                    c->disconnected = e.reason;
                } else {
                    // Messages are kept for the whole test, so Count only grows; a test that
                    // repeats a request has to compare with the count from before.
                    c->received.push_back(std::move(e.message));
                }
            }
        }
    }
    // The condition is checked after each pump, on the test's own thread, so it may read nodes and
    // clients freely. False means that the time ran out.
    bool PumpUntil(const std::function<bool()>& done, double seconds = 5.0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            Pump();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return false;
    }
    void PumpFor(double seconds) {
        PumpUntil([] { return false; }, seconds);
    }

    TestClient& Welcomed(uint16_t port, const std::string& nickname) {
        // Clients are held by pointer, so the references handed to tests stay valid when the
        // vector grows.
        clients.push_back(std::make_unique<TestClient>());
        TestClient& c = *clients.back();
        std::string error;
        EXPECT_TRUE(c.session.Connect("127.0.0.1", port, net::Hello{"0.1", "cn", nickname}, error)) << error;
        EXPECT_TRUE(PumpUntil([&] { return c.Count<net::LobbyJoined>() > 0; })) << nickname << " not welcomed";
        return c;
    }
    TestClient& On(size_t node, const std::string& nickname) { return Welcomed(nodes[node]->server.port(), nickname); }

    /// The lobby as the client sees it now: every LobbyRoom since the last snapshot, less the rooms gone since.
    static std::map<std::string, net::LobbyRoom> Lobby(const TestClient& c) {
        std::map<std::string, net::LobbyRoom> rooms;
        // Replays the messages in order, so the latest word on a room wins: "alpha" with 1 player
        // and then with 2 leaves one entry with 2. Joined empties the list because the client has
        // left the lobby and gets a new snapshot when it returns.
        for (const net::Message& m : c.received) {
            if (const auto* room = std::get_if<net::LobbyRoom>(&m)) {
                rooms[room->name] = *room;
            } else if (const auto* gone = std::get_if<net::LobbyRoomGone>(&m)) {
                rooms.erase(gone->name);
            } else if (std::holds_alternative<net::Joined>(m)) {
                rooms.clear();
            }
        }
        return rooms;
    }
    static bool Lists(const TestClient& c, const std::string& room) { return Lobby(c).count(room) > 0; }

    RedisProcess redis;
    std::vector<std::unique_ptr<TestNode>> nodes;
    std::vector<std::unique_ptr<TestClient>> clients;
};
