// The game's own client library in a cluster: joining a room of another node looks exactly like joining one here.
#include "cluster_harness.h"

#include "platform/core/world.h"
#include "platform/net/network.h"

namespace engine {
namespace {

// The engine's client connects to node1 while the room lives on node0, so the join has to cross
// nodes. The recorded events must be those of a join on a single node.
TEST_F(ClusterTest, TheGameJoinsARoomOfAnotherNodeWithTheEventsOfAnyJoin) {
    StartNodes(2);
    TestClient& host = On(0, "host");
    host.session.Send(net::CreateRoom{"alpha", 8, {{"p", int32_t(30), true}}});
    ASSERT_TRUE(PumpUntil([&] { return host.Count<net::Joined>() > 0; }));

    World world;
    std::vector<NetEvent> events;
    Network::Configure(NetworkConfig{"127.0.0.1", nodes[1]->server.port(), nullptr});
    const int listener = Network::AddListener([&](const NetEventInfo& e) { events.push_back(e.type); });
    // Pump does not know the game's client, which is not in `clients`, so each round also steps
    // the world before asking whether the condition holds.
    auto step = [&](const std::function<bool()>& done) {
        return PumpUntil([&] {
            world.Step();
            return done();
        });
    };
    ASSERT_TRUE(Network::Connect("0.1", "cn", "player"));
    ASSERT_TRUE(step([] { return !Network::GetRoomList().empty(); })) << "node1's lobby lists node0's room";
    EXPECT_EQ(Network::GetRoomList()[0].name, "alpha");

    Network::JoinRoom("alpha");
    ASSERT_TRUE(step([] { return Network::inRoom(); }));
    EXPECT_EQ(Network::roomName(), "alpha");
    EXPECT_EQ(Network::players().size(), 2u);
    EXPECT_TRUE(Network::connected());
    // The counts are exact because a move that showed through would add a second ConnectedToMaster
    // or JoinedLobby, or a Disconnected.
    EXPECT_EQ(std::count(events.begin(), events.end(), NetEvent::ConnectedToMaster), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), NetEvent::JoinedLobby), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), NetEvent::JoinedRoom), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), NetEvent::JoinRoomFailed), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), NetEvent::Disconnected), 0);
    EXPECT_TRUE(PumpUntil([&] { return host.Count<net::PeerEntered>() > 0; }));

    // The listener holds `events` by reference while Network outlives this test, so it must be
    // removed before the vector is destroyed.
    Network::RemoveListener(listener);
    Network::Disconnect();
}

} // namespace
} // namespace engine
