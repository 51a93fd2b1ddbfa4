// The service with its datagrams sent by threads of their own: the clients here are pumped on the room thread,
// so their own ENet sends must pass the capture untouched while the service's go to the lanes.
#include "loopback_harness.h"

#include "platform/net/wire/wire_limits.h"

namespace {

TEST(SendThreads, EveryPeerGetsItsDatagramsInOrderAndTheGoodbye) {
    server::EnetServerDef def;
    def.sendThreads = 3;
    Loopback net(def);
    TestClient& a = net.Welcomed("a");
    TestClient& b = net.Welcomed("b");
    TestClient& c = net.Welcomed("c");
    net.Enter(a, "r", true);
    net.Enter(b, "r", false);
    net.Enter(c, "r", false);
    // Loss and lag on one receiver: ENet's resends go through the lanes too.
    ASSERT_TRUE(b.session.SetFaultMode(net::FaultMode{0.2, 0.03, 11}));
    const int32_t va = Loopback::ActorOf(a) * net::kViewsPerActor + 1;
    a.session.Send(ServiceFixture::Fighter(va));
    constexpr int kCalls = 120;
    for (int i = 0; i < kCalls; ++i) {
        a.session.Send(Rpc(va, "PickupOnline", net::Target::Others, {int32_t(i)}));
        if (i % 10 == 0) {
            net.PumpFor(0.02);
        }
    }
    ASSERT_TRUE(net.PumpUntil([&] { return b.Count<net::Call>() == kCalls && c.Count<net::Call>() == kCalls; }, 8.0))
        << b.Count<net::Call>() << " " << c.Count<net::Call>();
    for (const TestClient* to : {&b, &c}) {
        const auto calls = to->Of<net::Call>();
        for (int i = 0; i < kCalls; ++i) {
            ASSERT_EQ(calls[size_t(i)].args[0], net::Value(int32_t(i))) << "call " << i;
        }
    }
    const server::SendStats* sent = net.server.sendStats();
    ASSERT_NE(sent, nullptr) << "ENet's sends never reached the send threads";
    EXPECT_GT(sent->datagrams.load(), uint64_t(kCalls / 10));
    EXPECT_EQ(sent->dropped.load(), 0u);

    net.server.Shutdown(100);
    EXPECT_TRUE(net.PumpUntil([&] { return a.gone && b.gone && c.gone; }));
    EXPECT_EQ(a.disconnected, "the service is shutting down");
}

} // namespace
