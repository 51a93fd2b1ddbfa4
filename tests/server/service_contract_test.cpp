// The room service's contract end to end: real clients over UDP on loopback.
#include "loopback_harness.h"

#include "platform/net/wire/wire_limits.h"

#include <algorithm>

namespace {

// Reads the client's whole history and keeps the last word on the room: news of 1 player, then 2,
// then a removal ends at -1. Passing -1 therefore asks that the room be gone, and is also true of
// a room that was never listed.
bool Listed(const TestClient& c, const std::string& room, int players) {
    // The latest news of the room decides: a listing with the count, not followed by a removal.
    int last = -1;
    for (const net::Message& m : c.received) {
        if (const auto* r = std::get_if<net::LobbyRoom>(&m); r && r->name == room) {
            last = r->players;
        } else if (const auto* g = std::get_if<net::LobbyRoomGone>(&m); g && g->name == room) {
            last = -1;
        }
    }
    return last == players;
}

TEST(ServiceContract, TheLobbyFollowsCreateJoinAndLeave) {
    Loopback net;
    // Never enters a room, so it stays in the lobby and keeps getting the listings.
    TestClient& watcher = net.Welcomed("watcher");
    TestClient& a = net.Welcomed("a");
    TestClient& b = net.Welcomed("b");
    net.Enter(a, "duel", true);
    ASSERT_TRUE(net.PumpUntil([&] { return Listed(watcher, "duel", 1); }));
    const auto entry = watcher.Of<net::LobbyRoom>().back();
    EXPECT_EQ(entry.maxPlayers, 10);
    ASSERT_EQ(entry.properties.size(), 1u);
    EXPECT_EQ(entry.properties[0].value, net::Value(std::string("creator")));
    net.Enter(b, "duel", false);
    ASSERT_TRUE(net.PumpUntil([&] { return Listed(watcher, "duel", 2); }));
    b.session.Send(net::LeaveRoom{});
    // The watcher's listing and b's own confirmation go to different clients and may arrive in
    // either order, so both are waited for.
    ASSERT_TRUE(net.PumpUntil([&] { return Listed(watcher, "duel", 1) && b.Count<net::Left>() == 1; }));
    // Back in the lobby, b sees the room it left.
    EXPECT_TRUE(Listed(b, "duel", 1));
    a.session.Send(net::LeaveRoom{});
    ASSERT_TRUE(net.PumpUntil([&] { return Listed(watcher, "duel", -1); }));
    // The room goes with its last player: the service must not keep an empty one.
    EXPECT_EQ(net.server.service().roomCount(), 0u);
}

TEST(ServiceContract, CreatingAndJoiningAreRefusedWithAReason) {
    Loopback net;
    TestClient& a = net.Welcomed("a");
    TestClient& b = net.Welcomed("b");
    TestClient& c = net.Welcomed("c");
    // A limit of two, so that b's entry below fills the room and the join in the cases finds it
    // full.
    net.Enter(a, "pair", true, 2);
    struct Case {
        TestClient* who;
        net::Message ask;
        net::RoomOp op;
        std::string reason;
    };
    net.Enter(b, "pair", false);
    const Case cases[] = {
        {&c, net::CreateRoom{"pair", 10, {}}, net::RoomOp::Create, "room name \"pair\" is taken"},
        {&c, net::JoinRoom{"pair"}, net::RoomOp::Join, "room \"pair\" is full (2 of 2)"},
        {&c, net::JoinRoom{"nowhere"}, net::RoomOp::Join, "no room named \"nowhere\""},
        {&c, net::CreateRoom{"big", 17, {}}, net::RoomOp::Create, "player limit 17 refused; accepted: 1 to 16"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.reason);
        // Client c asks in all the cases and its earlier failures stay in its history, so a new
        // one shows only as a count above this.
        const size_t before = k.who->Count<net::RoomFailed>();
        k.who->session.Send(k.ask);
        ASSERT_TRUE(net.PumpUntil([&] { return k.who->Count<net::RoomFailed>() > before; }));
        EXPECT_EQ(k.who->Of<net::RoomFailed>().back().op, k.op);
        EXPECT_EQ(k.who->Of<net::RoomFailed>().back().reason, k.reason);
    }
    // A closed room refuses joins even with a seat free.
    b.session.Send(net::LeaveRoom{});
    a.session.Send(net::SetRoomOpen{false});
    // Once b has left, one of the two seats is free, so the refusal below has to come from the
    // closed room and not from a full one.
    net.PumpUntil([&] { return b.Count<net::Left>() == 1; });
    c.session.Send(net::JoinRoom{"pair"});
    // Four failures from the cases above and this one make five.
    ASSERT_TRUE(net.PumpUntil([&] { return c.Count<net::RoomFailed>() == 5; }));
    EXPECT_EQ(c.Of<net::RoomFailed>().back().reason, "room \"pair\" is closed");
}

TEST(ServiceContract, AnUnnamedRoomIsNamedByTheService) {
    Loopback net;
    TestClient& a = net.Welcomed("a");
    TestClient& b = net.Welcomed("b");
    net.Enter(a, "", true);
    // The reply is the only place where the creator learns the chosen name, and b needs exactly
    // that name to join.
    const net::Joined joined = a.Of<net::Joined>().back();
    EXPECT_FALSE(joined.name.empty());
    EXPECT_TRUE(joined.created);
    net.Enter(b, joined.name, false);
    // The flag tells the creator from those who join later.
    EXPECT_FALSE(b.Of<net::Joined>().back().created);
}

TEST(ServiceContract, ActorsMasterAndItsSuccession) {
    Loopback net;
    TestClient& a = net.Welcomed("a");
    TestClient& b = net.Welcomed("b");
    TestClient& c = net.Welcomed("c");
    net.Enter(a, "r", true);
    net.Enter(b, "r", false);
    net.Enter(c, "r", false);
    const net::Joined cj = c.Of<net::Joined>().back();
    EXPECT_EQ(cj.master, Loopback::ActorOf(a));
    // The joiner's list includes itself, and c, who came last, stands at the end.
    ASSERT_EQ(cj.players.size(), 3u);
    EXPECT_EQ(cj.players[2].nickname, "c");
    EXPECT_LT(Loopback::ActorOf(a), Loopback::ActorOf(b));
    EXPECT_LT(Loopback::ActorOf(b), Loopback::ActorOf(c));
    // Players hear only of those who enter after them: a of b and c, b of c alone.
    ASSERT_TRUE(net.PumpUntil([&] { return a.Count<net::PeerEntered>() == 2 && b.Count<net::PeerEntered>() == 1; }));
    EXPECT_EQ(a.Of<net::PeerEntered>().back().player.nickname, "c");

    a.session.Close(); // the master goes without a word
    // Given up to eight seconds, because the service gets no goodbye and has to notice that a has
    // fallen silent.
    ASSERT_TRUE(
        net.PumpUntil([&] { return c.Count<net::MasterChanged>() == 1 && b.Count<net::MasterChanged>() == 1; }, 8.0));
    // Of the two left, b has the lower actor number and entered first.
    EXPECT_EQ(c.Of<net::MasterChanged>().back().actor, Loopback::ActorOf(b));
    EXPECT_EQ(c.Of<net::PeerLeft>().back().actor, Loopback::ActorOf(a));
}

TEST(ServiceContract, LateJoinersGetTheLiveCacheAndOwnersTakeTheirObjectsAlong) {
    Loopback net;
    TestClient& a = net.Welcomed("a");
    TestClient& b = net.Welcomed("b");
    TestClient& late = net.Welcomed("late");
    net.Enter(a, "r", true);
    net.Enter(b, "r", false);
    // An actor's view ids start at its number times kViewsPerActor, and an id outside its own
    // range would be refused.
    const int32_t va = Loopback::ActorOf(a) * net::kViewsPerActor;
    const int32_t vb = Loopback::ActorOf(b) * net::kViewsPerActor;
    net::Instantiate fighter = ServiceFixture::Fighter(vb + 1);
    fighter.position = {1, 2, 3};
    b.session.Send(fighter);
    a.session.Send(ServiceFixture::Fighter(va + 1, "Item_Spawn"));
    a.session.Send(ServiceFixture::Fighter(va + 2, "Energy_Spawn"));
    a.session.Send(net::Destroy{va + 1});
    // When b hears of the destroy, the service has already handled it, so the item is certain to
    // be gone before the late client joins.
    ASSERT_TRUE(net.PumpUntil([&] { return b.Count<net::Destroy>() == 1; }));
    net.Enter(late, "r", false);
    ASSERT_TRUE(net.PumpUntil([&] { return late.Count<net::Instantiate>() == 2; }));
    // A little more time, so that a third object wrongly replayed would arrive and fail the count
    // below.
    net.PumpFor(0.05);
    const auto cached = late.Of<net::Instantiate>();
    ASSERT_EQ(cached.size(), 2u);
    EXPECT_EQ(cached[0].viewId, vb + 1); // in creation order, the destroyed one left out
    EXPECT_EQ(cached[0].owner, Loopback::ActorOf(b));
    EXPECT_EQ(cached[0].position, (net::Position{1, 2, 3}));
    EXPECT_EQ(cached[0].data, fighter.data);
    EXPECT_EQ(cached[1].viewId, va + 2);

    b.session.Send(net::LeaveRoom{});
    // The service itself destroys the objects of a player who leaves, so the others hear of it
    // although b sent no destroy.
    ASSERT_TRUE(net.PumpUntil([&] { return late.Count<net::Destroy>() == 1 && a.Count<net::Destroy>() == 1; }));
    EXPECT_EQ(late.Of<net::Destroy>()[0].viewId, vb + 1);
    // Just va + 2 is left, as its owner a is still in the room.
    EXPECT_EQ(net.server.service().room("r")->objects.size(), 1u);
}

TEST(ServiceContract, CallsReachTheirTargetsWithTheSenderAndServiceTime) {
    Loopback net;
    TestClient& a = net.Welcomed("a");
    TestClient& b = net.Welcomed("b");
    TestClient& c = net.Welcomed("c");
    net.Enter(a, "r", true);
    net.Enter(b, "r", false);
    net.Enter(c, "r", false);
    const int32_t vb = Loopback::ActorOf(b) * net::kViewsPerActor + 1;
    b.session.Send(ServiceFixture::Fighter(vb));
    // The object has to exist before calls are made on it, and c hearing of it shows that the
    // service has accepted it.
    net.PumpUntil([&] { return c.Count<net::Instantiate>() == 1; });

    struct Case {
        TestClient* from;
        net::Call call;
        std::vector<TestClient*> to;
    };
    const int32_t actorC = Loopback::ActorOf(c);
    // One case per kind of target. Others leaves the sender out, All sends the call back to it as
    // well, Master reaches a alone, and Actor reaches just the one named, here c.
    const Case cases[] = {
        {&b, Rpc(vb, "RollOnline", net::Target::Others), {&a, &c}},
        {&b, Rpc(vb, "EventOnline", net::Target::Master, {int32_t(2), 1.5f, net::Position{}, net::Rotation{}}), {&a}},
        {&a, Rpc(1, "TaggedPlayer", net::Target::All, {int32_t(1)}), {&a, &b, &c}},
        {&a,
         Rpc(1, "OnlineStart", net::Target::Actor,
             {std::vector<int32_t>{1}, std::vector<int32_t>{2}, std::vector<int32_t>{3}, std::vector<int32_t>{4},
              int32_t(120)},
             actorC),
         {&c}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.call.name);
        // The clients keep their calls from earlier cases, so each case is judged by the growth of
        // these counts, held in the order of net.clients.
        std::vector<size_t> before;
        for (auto& cl : net.clients) {
            before.push_back(cl->Count<net::Call>());
        }
        net::Call call = k.call;
        // A little in the past: the service clamps a send time from the future to the arrival, and a loaded
        // machine can put the client's clock estimate a few milliseconds ahead of the service's.
        const uint64_t now = k.from->session.serviceTime(); // microseconds since the service started
        // The times are unsigned: in the first 50 ms subtracting would wrap around to a huge
        // value, far in the future, so zero is sent instead.
        call.sendTime = now > 50000 ? now - 50000 : 0;
        k.from->session.Send(call);
        ASSERT_TRUE(net.PumpUntil([&] {
            return std::all_of(k.to.begin(), k.to.end(), [&](TestClient* t) { return t->Count<net::Call>() > 0; }) &&
                   std::all_of(k.to.begin(), k.to.end(), [&](TestClient* t) {
                       // The list of receivers holds pointers, so the client's position is looked
                       // up to find its earlier count.
                       const size_t i = size_t(
                           std::find_if(net.clients.begin(), net.clients.end(), [&](auto& p) { return p.get() == t; }) -
                           net.clients.begin());
                       return t->Count<net::Call>() > before[i];
                   });
        }));
        // The wait above ends as soon as the right clients have the call; this gives a stray or
        // second copy time to show up.
        net.PumpFor(0.03);
        for (size_t i = 0; i < net.clients.size(); ++i) {
            TestClient* cl = net.clients[i].get();
            const bool target = std::find(k.to.begin(), k.to.end(), cl) != k.to.end();
            // Exactly one more for a target and none for the rest, so a duplicate fails as surely
            // as a call gone astray.
            EXPECT_EQ(cl->Count<net::Call>(), before[i] + (target ? 1 : 0)) << "client " << i;
            if (target) {
                const net::Call got = cl->Of<net::Call>().back();
                EXPECT_EQ(got.name, k.call.name);
                EXPECT_EQ(got.sender, Loopback::ActorOf(*k.from));
                EXPECT_EQ(got.sendTime, call.sendTime);
                EXPECT_EQ(got.args, k.call.args);
            }
        }
    }
}

TEST(ServiceContract, EveryClientKeepsTheServiceClockWithinAFewMilliseconds) {
    Loopback net;
    std::vector<TestClient*> cs;
    for (int i = 0; i < 4; ++i) {
        cs.push_back(&net.Welcomed("c" + std::to_string(i)));
    }
    net.PumpFor(0.6); // the first quick pings
    // Starting from the largest value and from zero, the first clock read replaces both, so hi is
    // never below lo and the unsigned difference cannot wrap.
    uint64_t lo = UINT64_MAX, hi = 0;
    for (TestClient* c : cs) {
        const uint64_t t = c->session.serviceTime();
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    }
    EXPECT_GT(lo, 0u);
    // The distance between the earliest and the latest clock bounds that of any pair. The clocks
    // are read one after another, so the time spent reading them counts towards the 3 ms as well.
    EXPECT_LT(hi - lo, 3000u) << "service clocks differ by " << (hi - lo) << " us";
    EXPECT_LT(cs[0]->session.roundTrip(), 50'000u);
}

TEST(ServiceContract, AnotherGameOrProtocolVersionIsRefusedWithAReason) {
    Loopback net;
    TestClient& old = net.Connect("old", "0.0");
    ASSERT_TRUE(net.PumpUntil([&] { return old.gone; }));
    EXPECT_EQ(old.disconnected, "game version \"0.0\" refused; this service plays \"0.1\"");
    EXPECT_EQ(old.Count<net::Welcome>(), 0u);
    // The refused client does not keep a place among the service's peers.
    EXPECT_EQ(net.server.service().peerCount(), 0u);
}

TEST(ServiceContract, ReliableCallsArriveAllAndInOrderUnderLossAndLag) {
    Loopback net;
    TestClient& a = net.Welcomed("a");
    TestClient& b = net.Welcomed("b");
    net.Enter(a, "r", true);
    net.Enter(b, "r", false);
    // The faults are on the receiving side, so the calls must be resent to reach b, and the order
    // is put to the test.
    ASSERT_TRUE(b.session.SetFaultMode(net::FaultMode{0.2, 0.05, 7}));
    // Lag from the very first datagram works too: the connection still comes up.
    TestClient& early = net.Connect("early");
    ASSERT_TRUE(early.session.SetFaultMode(net::FaultMode{0.1, 0.03, 3}));
    ASSERT_TRUE(net.PumpUntil([&] { return early.Count<net::LobbyJoined>() == 1; }));
    const int32_t va = Loopback::ActorOf(a) * net::kViewsPerActor + 1;
    a.session.Send(ServiceFixture::Fighter(va));
    // Within the call and stream rates of one peer, so the service refuses none of it.
    constexpr int kCalls = 150;
    // The argument carries the call's number, so a gap or a swap shows at its index. Pumping after
    // every tenth call spreads the load over time instead of sending it as one burst.
    for (int i = 0; i < kCalls; ++i) {
        a.session.Send(Rpc(va, "PickupOnline", net::Target::Others, {int32_t(i)}));
        if (i % 10 == 0) {
            a.session.Send(net::Pose{va, uint16_t(i), 0, {float(i), 0, 0}, {}});
            net.PumpFor(0.02);
        }
    }
    ASSERT_TRUE(net.PumpUntil([&] { return b.Count<net::Call>() == kCalls; }, 8.0)) << b.Count<net::Call>();
    const auto calls = b.Of<net::Call>();
    for (int i = 0; i < kCalls; ++i) {
        EXPECT_EQ(calls[size_t(i)].args[0], net::Value(int32_t(i)));
    }
    // Poses are never repeated and never arrive out of order.
    const auto poses = b.Of<net::Pose>();
    // Only an upper bound, since a lost pose is not sent again: i from 0 to 140 in tens makes 15
    // poses, within the 16 allowed here.
    EXPECT_LE(poses.size(), size_t(kCalls / 10 + 1));
    EXPECT_EQ(net.server.service().stats().refusals, 0u);
    EXPECT_TRUE(std::is_sorted(poses.begin(), poses.end(), [](auto& x, auto& y) { return x.seq < y.seq; }));
}

TEST(ServiceContract, AbuseOverTheWireDisconnectsOnlyTheAbuser) {
    Loopback net;
    TestClient& a = net.Welcomed("a");
    TestClient& b = net.Welcomed("b");
    net.Enter(a, "r", true);
    net.Enter(b, "r", false);
    // Sent without pumping in between, so the strikes come close together and have little time to
    // fade.
    for (int i = 0; i < 40; ++i) {
        b.session.Send(Rpc(1, "EndOnline", net::Target::Others)); // host-only, and b is not the host
    }
    ASSERT_TRUE(net.PumpUntil([&] { return b.gone; }));
    // The goodbye tells the client why, with the reason of the last refusal in it.
    EXPECT_NE(b.disconnected.find("refused messages, the last: not-master"), std::string::npos) << b.disconnected;
    // No refused call may have slipped through to the host before the disconnect.
    EXPECT_EQ(a.Count<net::Call>(), 0u);
    ASSERT_TRUE(net.PumpUntil([&] { return a.Count<net::PeerLeft>() == 1; }));
    EXPECT_FALSE(a.gone);
    EXPECT_EQ(net.server.service().stats().abuseDisconnects, 1u);
}

// One tick's messages: a peer hearing one of them shares its packet with the other peers hearing only that one, a
// peer hearing two gets both batched, and a peer dropped halfway through the tick gets what it had before the
// goodbye, while the others go on using the packet it shared.
TEST(ServiceContract, ATicksMessagesReachEveryPeerWholeWhetherSharedOrBatched) {
    server::EnetServerDef def;
    def.limits.strikeLimit = 0.5; // one refusal drops the peer, in the middle of whatever else the tick does
    Loopback net(def);
    TestClient& a = net.Welcomed("a");
    TestClient& b = net.Welcomed("b");
    TestClient& c = net.Welcomed("c");
    TestClient& d = net.Welcomed("d");
    net.Enter(a, "r", true);
    for (TestClient* joiner : {&b, &c, &d}) {
        net.Enter(*joiner, "r", false);
    }
    const int32_t va = Loopback::ActorOf(a) * net::kViewsPerActor + 1;
    const int32_t vd = Loopback::ActorOf(d) * net::kViewsPerActor + 1;
    a.session.Send(ServiceFixture::Fighter(va));
    d.session.Send(ServiceFixture::Fighter(vd));
    // When c has heard of both objects, the service knows them, and the calls below cannot be
    // refused for a missing view.
    ASSERT_TRUE(net.PumpUntil([&] { return c.Count<net::Instantiate>() == 2; }));

    // Sent in this order and left in the socket, so that one service poll reads them all.
    auto sendNow = [](TestClient& from, const net::Message& m) {
        from.session.Send(m);
        // Flushing puts the datagram on the wire at once, and the pause lets it reach the
        // service's socket before the next client sends, so the order holds across separate
        // sockets.
        from.session.Flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    sendNow(a, Rpc(va, "AttackAnim", net::Target::Others, {1.0f}));
    // By now b is due the first call. This refusal drops it before d's call is read, so it must
    // still get 1.0 but never 2.0.
    sendNow(b, Rpc(1, "EndOnline", net::Target::Others)); // host-only, and b is not the host
    sendNow(d, Rpc(vd, "AttackAnim", net::Target::Others, {2.0f}));
    // The service is polled by itself, so the three datagrams are handled in one tick and not
    // spread over several pumps.
    net.server.Poll(0);
    ASSERT_TRUE(net.PumpUntil([&] { return b.gone && c.Count<net::Call>() == 2 && a.Count<net::Call>() == 1; }));
    // The next tick starts afresh: nobody hears the last one's messages again.
    sendNow(a, Rpc(va, "AttackAnim", net::Target::Others, {3.0f}));
    ASSERT_TRUE(net.PumpUntil([&] { return c.Count<net::Call>() == 3 && d.Count<net::Call>() == 2; }));
    // Leaves time for a message repeated by mistake to arrive before the exact lists are compared.
    net.PumpFor(0.1);

    // The calls differ in their first argument alone, so these values show which ones a client
    // heard and in what order.
    auto args = [](const TestClient& to) {
        std::vector<net::Value> heard;
        for (const net::Call& call : to.Of<net::Call>()) {
            heard.push_back(call.args.at(0));
        }
        return heard;
    };
    using V = std::vector<net::Value>;
    // Others leaves out the sender: a hears d's 2.0 but neither of its own calls, and d hears a's
    // two but not its own, while c hears all three.
    EXPECT_EQ(args(a), V{2.0f});
    EXPECT_EQ(args(b), V{1.0f});
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(args(c), (V{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(args(d), (V{1.0f, 3.0f}));
    EXPECT_NE(b.disconnected.find("refused messages"), std::string::npos) << b.disconnected;
}

TEST(ServiceContract, TheHostCapsConnectionsPerAddressAndDropsOversizedPackets) {
    server::EnetServerDef def;
    // All the clients here connect from the loopback address, so the third one is over the cap.
    def.peersPerAddress = 2;
    Loopback net(def);
    TestClient& a = net.Welcomed("a");
    TestClient& b = net.Welcomed("b");
    TestClient& third = net.Connect("third");
    // A fixed time, because the test waits for something that must not happen.
    net.PumpFor(0.3);
    EXPECT_FALSE(third.session.welcomed());
    EXPECT_EQ(net.server.service().peerCount(), 2u);

    // A message past the size bound goes out in fragments, which the receive filter drops unread.
    net.Enter(a, "r", true);
    net.Enter(b, "r", false);
    // A room name of 3000 characters makes the message too large for one datagram.
    b.session.Send(net::JoinRoom{std::string(3000, 'x')});
    net.PumpFor(0.2);
    EXPECT_GT(net.server.transportStats().datagramsFiltered, 0u);
    // The fragments were dropped below the service, which never saw a message and so has nothing
    // to refuse.
    EXPECT_EQ(net.server.service().stats().refusals, 0u);
    const int32_t va = Loopback::ActorOf(a) * net::kViewsPerActor + 1;
    a.session.Send(ServiceFixture::Fighter(va));
    // Dropping b's oversized message must not hold up what goes the other way: b still hears of
    // a's new object.
    EXPECT_TRUE(net.PumpUntil([&] { return b.Count<net::Instantiate>() == 1; }));
}

TEST(ServiceContract, ShutdownTellsEveryClient) {
    Loopback net;
    TestClient& a = net.Welcomed("a");
    net.server.Shutdown(50);
    // The goodbye counts only once the client has read it, so the client is pumped after the
    // shutdown.
    ASSERT_TRUE(net.PumpUntil([&] { return a.gone; }));
    EXPECT_EQ(a.disconnected, "the service is shutting down");
}

} // namespace
