// Three nodes and one Redis serve one lobby: every node lists every node's rooms, names are unique across them,
// and a join of another node's room lands there without the client noticing.
#include "cluster_harness.h"

namespace {

TEST_F(ClusterTest, EveryNodeListsTheRoomsOfEveryNode) {
    StartNodes();
    TestClient& a = On(0, "a");
    TestClient& b = On(1, "b");
    TestClient& c = On(2, "c");
    a.session.Send(net::CreateRoom{"alpha", 8, {{"map", int32_t(2), true}, {"secret", int32_t(7), false}}});
    b.session.Send(net::CreateRoom{"beta", 4, {}});
    ASSERT_TRUE(PumpUntil([&] { return Lists(c, "alpha") && Lists(c, "beta"); })) << "node2 lists the others' rooms";
    const net::LobbyRoom alpha = Lobby(c).at("alpha");
    EXPECT_EQ(alpha.players, 1);
    EXPECT_EQ(alpha.maxPlayers, 8);
    ASSERT_EQ(alpha.properties.size(), 1u) << "only the properties marked for the lobby are listed";
    EXPECT_EQ(alpha.properties[0].key, "map");

    // A client arriving later on any node gets the whole list in its first snapshot.
    TestClient& late = On(1, "late");
    EXPECT_TRUE(Lists(late, "alpha") && Lists(late, "beta"));

    // Changes follow: a second player in alpha, then alpha gone when everyone left.
    TestClient& d = On(0, "d");
    d.session.Send(net::JoinRoom{"alpha"});
    EXPECT_TRUE(PumpUntil([&] { return Lists(c, "alpha") && Lobby(c).at("alpha").players == 2; }));
    a.session.Send(net::LeaveRoom{});
    d.session.Send(net::LeaveRoom{});
    EXPECT_TRUE(PumpUntil([&] { return !Lists(c, "alpha") && !Lists(late, "alpha"); }));
    EXPECT_TRUE(Lists(c, "beta"));
}

TEST_F(ClusterTest, ARoomNameIsTakenOnceAcrossTheCluster) {
    StartNodes();
    TestClient& a = On(0, "a");
    TestClient& b = On(1, "b");
    // Both ask at the same moment, on different nodes: the directory's claim lets exactly one in.
    a.session.Send(net::CreateRoom{"same", 8, {}});
    b.session.Send(net::CreateRoom{"same", 8, {}});
    ASSERT_TRUE(PumpUntil([&] {
        return a.Count<net::Joined>() + a.Count<net::RoomFailed>() > 0 &&
               b.Count<net::Joined>() + b.Count<net::RoomFailed>() > 0;
    }));
    EXPECT_EQ(a.Count<net::Joined>() + b.Count<net::Joined>(), 1u);
    TestClient& loser = a.Count<net::Joined>() ? b : a;
    ASSERT_EQ(loser.Count<net::RoomFailed>(), 1u);
    EXPECT_EQ(loser.Of<net::RoomFailed>()[0].op, net::RoomOp::Create);
    EXPECT_EQ(loser.Of<net::RoomFailed>()[0].reason, "room name \"same\" is taken");

    // Rooms the service names itself never collide either, though every node counts from one.
    TestClient& c = On(2, "c");
    TestClient& d = On(1, "d");
    c.session.Send(net::CreateRoom{"", 8, {}});
    d.session.Send(net::CreateRoom{"", 8, {}});
    ASSERT_TRUE(PumpUntil([&] { return c.Count<net::Joined>() && d.Count<net::Joined>(); }));
    EXPECT_NE(c.Of<net::Joined>()[0].name, d.Of<net::Joined>()[0].name);

    // Once its room is gone the name is free again, on any node.
    TestClient& winner = a.Count<net::Joined>() ? a : b;
    winner.session.Send(net::LeaveRoom{});
    ASSERT_TRUE(PumpUntil([&] { return winner.Count<net::Left>() > 0; }));
    PumpFor(0.3);
    loser.session.Send(net::CreateRoom{"same", 8, {}});
    EXPECT_TRUE(PumpUntil([&] { return loser.Count<net::Joined>() > 0; }));
}

TEST_F(ClusterTest, AJoinOfAnotherNodesRoomIsRedirectedThere) {
    StartNodes();
    TestClient& host = On(0, "host");
    host.session.Send(net::CreateRoom{"alpha", 8, {}});
    TestClient& guest = On(2, "guest");
    ASSERT_TRUE(PumpUntil([&] { return Lists(guest, "alpha"); }));

    guest.session.Send(net::JoinRoom{"alpha"});
    ASSERT_TRUE(PumpUntil([&] { return guest.Count<net::Joined>() > 0; })) << "the guest never got into alpha";
    const net::Joined joined = guest.Of<net::Joined>()[0];
    EXPECT_EQ(joined.name, "alpha");
    EXPECT_EQ(joined.actor, 2);
    EXPECT_EQ(joined.players.size(), 2u);
    EXPECT_TRUE(PumpUntil([&] { return host.Count<net::PeerEntered>() > 0; }));
    // The move is the session's own business: no failure, no second welcome, the same connection to the game.
    EXPECT_EQ(guest.Count<net::RoomFailed>(), 0u);
    EXPECT_EQ(guest.Count<net::Welcome>(), 1u);
    EXPECT_EQ(guest.Count<net::LobbyJoined>(), 1u);
    EXPECT_FALSE(guest.gone);
    ASSERT_NE(nodes[0]->server.service().room("alpha"), nullptr);
    EXPECT_EQ(nodes[0]->server.service().room("alpha")->members.size(), 2u);

    // Calls flow between the two as in any room.
    host.session.Send(Rpc(1, "EndOnline", net::Target::Others));
    EXPECT_TRUE(PumpUntil([&] { return guest.Count<net::Call>() > 0; }));
}

TEST_F(ClusterTest, ANewRoomGoesToTheLeastLoadedNodeWhenItsOwnIsFull) {
    StartNodes(3, /*maxRooms=*/1);
    TestClient& first = On(0, "first");
    first.session.Send(net::CreateRoom{"one", 8, {}});
    ASSERT_TRUE(PumpUntil([&] { return first.Count<net::Joined>() > 0; }));
    // Node 1 carries more players than node 2, so node 2 is the least loaded.
    On(1, "x");
    On(1, "y");
    PumpFor(0.5);

    TestClient& second = On(0, "second");
    second.session.Send(net::CreateRoom{"two", 8, {{"map", int32_t(3), true}}});
    ASSERT_TRUE(PumpUntil([&] { return second.Count<net::Joined>() > 0; }))
        << (second.Count<net::RoomFailed>() ? second.Of<net::RoomFailed>()[0].reason : "no answer");
    EXPECT_TRUE(second.Of<net::Joined>()[0].created);
    EXPECT_NE(nodes[2]->server.service().room("two"), nullptr);
    EXPECT_EQ(nodes[0]->server.service().room("two"), nullptr);
}

} // namespace
