// Authority and bounds of the room service, without a transport: every rule of the message policy is tried from
// the peer it allows and from one it does not.
#include "recording_output.h"

#include <gtest/gtest.h>

namespace {

using server::Refusal;

// One fixed value per wire type. What matters is that its type matches the rule; no test here
// depends on the value itself.
net::Value Sample(net::ValueType type) {
    switch (type) {
    case net::ValueType::Bool:
        return true;
    case net::ValueType::Int:
        return int32_t(7);
    case net::ValueType::Float:
        return 0.5f;
    case net::ValueType::String:
        return std::string("name");
    case net::ValueType::Position:
        return net::Position{1, 2, 3};
    case net::ValueType::Rotation:
        return net::Rotation{0, 0, 0, 1};
    case net::ValueType::IntArray:
        return std::vector<int32_t>{1, 2};
    }
    return false;
}

// Keeps the order and the count of the types, so a list made from a rule's own types fits that
// rule.
std::vector<net::Value> Samples(const std::vector<net::ValueType>& types) {
    std::vector<net::Value> values;
    for (net::ValueType t : types) {
        values.push_back(Sample(t));
    }
    return values;
}

// Three peers in a room: actor 1 is the master and owns view 1001, actor 2 owns view 2001.
struct Authority : ServiceFixture {
    // Both objects are announced to the room, so the inboxes are cleared again and a test starts
    // from silence with two objects in place.
    Authority() {
        Room(3);
        Feed(1, Fighter(1001));
        Feed(2, Fighter(2001));
        out.inbox.clear();
    }
    // Builds a call that fits its rule in name, target and argument types, so that the sender is
    // all a test varies. A scene call goes to view 1 whatever view was asked for, and a call to a
    // single actor goes to actor 3.
    net::Call CallOf(const net::CallRule& rule, int32_t viewId) const {
        net::Call c;
        c.name = rule.name;
        c.viewId = rule.via == net::CallVia::Scene ? 1 : viewId;
        c.target = rule.target;
        c.targetActor = rule.target == net::Target::Actor ? 3 : 0;
        c.args = Samples(rule.args);
        return c;
    }
    // Counts over the whole service, not one peer. A new fixture starts at zero, so tests compare
    // with absolute numbers.
    uint64_t Refused(Refusal why) const { return service.stats().byReason[size_t(why)]; }
    size_t CallsAt(server::PeerId peer) const { return out.Of<net::Call>(peer).size(); }
};

TEST(RoomAuthority, EveryCallIsRelayedFromItsSenderAndRefusedFromAnother) {
    for (const net::CallRule& rule : GamePolicy().calls()) {
        SCOPED_TRACE(rule.name);
        // A fresh room for each rule: the refusal counters and inboxes of one rule would otherwise
        // leak into the next.
        Authority f;
        // Allowed: the master for host-only and open calls, actor 2 on its own object for owner-only ones.
        const server::PeerId allowed = rule.sender == net::SenderRule::Owner ? 2 : 1;
        f.Feed(allowed, f.CallOf(rule, 2001));
        // Summed over the three peers because the rule's target decides who hears the call: one
        // sent to Others by peer 1 counts 2, one to a single actor counts 1.
        const size_t delivered = f.CallsAt(1) + f.CallsAt(2) + f.CallsAt(3);
        EXPECT_GE(delivered, 1u);
        EXPECT_EQ(f.service.stats().refusals, 0u);
        // With no forbidden sender there is nothing to forge, so the second half is skipped.
        if (rule.sender == net::SenderRule::Any) {
            continue;
        }
        f.out.inbox.clear();
        // Forged: actor 3 is neither the master nor the owner of view 2001.
        f.Feed(3, f.CallOf(rule, 2001));
        EXPECT_EQ(f.CallsAt(1) + f.CallsAt(2) + f.CallsAt(3), 0u);
        // The refusal must name the rule that was broken: a host-only call fails as NotMaster, an
        // owner-only one as NotOwner.
        EXPECT_EQ(f.Refused(rule.sender == net::SenderRule::Master ? Refusal::NotMaster : Refusal::NotOwner), 1u);
        EXPECT_EQ(f.service.peer(3)->refusals, 1u);
    }
}

TEST(RoomAuthority, RelayedCallsCarryTheServiceSenderAndAClampedSendTime) {
    Authority f;
    net::Call c = f.CallOf(*GamePolicy().FindCall("RollOnline"), 2001);
    c.sender = 1;                   // a client cannot speak for another actor: the field is not even on its wire
    c.sendTime = f.now + 5'000'000; // nor claim a time ahead of the service
    f.Feed(2, c);
    const auto got = f.out.Of<net::Call>(3);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].sender, f.Actor(2));
    // The clock has not moved since the room was set up, so a claim five seconds ahead must come
    // back as exactly this moment.
    EXPECT_EQ(got[0].sendTime, f.now);
}

TEST(RoomAuthority, InstantiationsFollowTheTable) {
    for (const net::InstantiationRule& rule : GamePolicy().instantiations()) {
        SCOPED_TRACE(rule.templateName);
        Authority f;
        // View 2002 is free and lies in actor 2's range, so neither the id nor the data, replaced
        // below by samples of the rule's types, can be the cause of a refusal.
        net::Instantiate m = ServiceFixture::Fighter(2002, rule.templateName);
        m.data = Samples(rule.data);
        f.Feed(2, m);
        // Peer 2 is not the master, so just the templates open to any sender may reach peer 3; the
        // others must be refused as NotMaster.
        const bool allowed = rule.sender == net::SenderRule::Any;
        EXPECT_EQ(f.out.Of<net::Instantiate>(3).size(), allowed ? 1u : 0u);
        EXPECT_EQ(f.Refused(Refusal::NotMaster), allowed ? 0u : 1u);
    }
}

// One message to be refused. It is built by a function, so it is made inside the loop, after the
// room it is fed to.
struct Case {
    const char* what;
    server::PeerId from;
    std::function<net::Message()> message;
    Refusal refusal;
};

TEST(RoomAuthority, RefusedMessagesAreCountedAndReachNobody) {
    // Actor 2 may make this call on view 2001 to Others with no arguments, so the call cases below
    // each change one thing about it and the refusal can have one cause.
    const net::CallRule& roll = *GamePolicy().FindCall("RollOnline");
    const Case cases[] = {
        {"destroy of another's object", 2, [] { return net::Destroy{1001}; }, Refusal::NotOwner},
        {"pose of another's object", 2,
         [] {
             return net::Pose{1001, 1, 0, {}, {}};
         },
         Refusal::NotOwner},
        {"view id in another actor's range", 2, [] { return ServiceFixture::Fighter(1005); }, Refusal::BadView},
        {"view id already in use", 2, [] { return ServiceFixture::Fighter(2001); }, Refusal::BadView},
        {"view id of the scene", 2, [] { return ServiceFixture::Fighter(5); }, Refusal::BadView},
        {"unknown template", 2,
         [] {
             auto m = ServiceFixture::Fighter(2002);
             m.templateName = "Boss";
             return m;
         },
         Refusal::UnknownTemplate},
        {"instantiation data of other types", 2,
         [] {
             auto m = ServiceFixture::Fighter(2002);
             // Slot 1 held an int; a float in its place leaves the count at eight and changes just
             // the type.
             m.data[1] = 1.0f;
             return m;
         },
         Refusal::WrongValues},
        {"unknown call", 2, [&] { return net::Message(Rpc(2001, "Teleport", net::Target::Others)); },
         Refusal::UnknownCall},
        {"call to other targets than listed", 2, [&] { return net::Message(Rpc(2001, roll.name, net::Target::All)); },
         Refusal::WrongTarget},
        {"call with an extra argument", 2,
         [&] { return net::Message(Rpc(2001, roll.name, net::Target::Others, {int32_t(1)})); }, Refusal::WrongValues},
        {"object call on a scene view", 2, [&] { return net::Message(Rpc(3, roll.name, net::Target::Others)); },
         Refusal::BadView},
        {"scene call on an object view", 1, [&] { return net::Message(Rpc(1001, "EndOnline", net::Target::Others)); },
         Refusal::BadView},
        {"room closed by a non-master", 2, [] { return net::SetRoomOpen{false}; }, Refusal::NotMaster},
        {"a second greeting", 2,
         [] {
             return net::Hello{"0.1", "cn", "again"};
         },
         Refusal::NotWelcomed},
        {"a service message from a client", 2, [] { return net::MasterChanged{2}; }, Refusal::WrongDirection},
        {"call on a destroyed object", 2, [&] { return net::Message(Rpc(2999, roll.name, net::Target::Others)); },
         Refusal::StaleTarget},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Authority f;
        f.Feed(c.from, c.message());
        EXPECT_EQ(f.Refused(c.refusal), 1u);
        EXPECT_EQ(f.service.stats().refusals, 1u);
        // The sender's own inbox is checked as well: a single refusal must not have sent anything
        // by now, not even to the peer that caused it.
        for (server::PeerId p : {1u, 2u, 3u}) {
            EXPECT_TRUE(f.out.inbox[p].empty()) << "peer " << p;
        }
        // Still the fixture's two objects, so a refused destroy removed nothing and a refused
        // instantiation added nothing.
        EXPECT_EQ(f.service.room("arena")->objects.size(), 2u);
        EXPECT_TRUE(f.service.room("arena")->open);
    }
}

TEST(RoomAuthority, OnlyTheOwnerOrForPickupsTheMasterDestroys) {
    Authority f;
    net::Instantiate item = ServiceFixture::Fighter(1002, "Item_Spawn");
    f.Feed(1, item);
    // Peer 2 is neither the item's owner nor the master.
    f.Feed(2, net::Destroy{1002});
    EXPECT_EQ(f.Refused(Refusal::NotOwner), 1u);
    f.Feed(1, net::Destroy{1002});
    f.Feed(2, net::Destroy{2001});
    EXPECT_EQ(f.out.Of<net::Destroy>(3).size(), 2u);
    // Two objects from the fixture and the item make three; 1002 and 2001 are gone, so 1001 is
    // left.
    EXPECT_EQ(f.service.room("arena")->objects.size(), 1u);
}

TEST(RoomAuthority, RatesAndCountsAreBounded) {
    server::ServiceLimits limits;
    limits.objectsPerPeer = 3;
    limits.callBurst = 10;
    limits.callsPerSecond = 10;
    limits.poseBurst = 4;
    limits.posesPerSecond = 20;
    // Set high so that the refusals provoked here do not disconnect peer 2 halfway through the
    // test.
    limits.strikeLimit = 1000;
    ServiceFixture g(limits);
    g.Room(2);
    // Four objects against a limit of three: 2001 to 2003 are accepted and 2004 is refused.
    for (int32_t v = 2001; v <= 2004; ++v) {
        g.Feed(2, ServiceFixture::Fighter(v));
    }
    EXPECT_EQ(g.service.stats().byReason[size_t(Refusal::TooManyObjects)], 1u);

    // The clock stands still here, so nothing refills: four poses use up the burst and the other
    // four are refused.
    for (int i = 0; i < 8; ++i) {
        g.Feed(2, net::Pose{2001, uint16_t(i), 0, {}, {}});
    }
    EXPECT_EQ(g.service.stats().byReason[size_t(Refusal::StreamRate)], 8u - 4u);
    g.Advance(0.5); // ten more poses' worth
    g.out.inbox.clear();
    // The sequence numbers 0 to 3 go out a second time and must still be relayed: the rate alone
    // decides here, not the numbering.
    for (int i = 0; i < 4; ++i) {
        g.Feed(2, net::Pose{2001, uint16_t(i), 0, {}, {}});
    }
    EXPECT_EQ(g.out.Of<net::Pose>(1).size(), 4u);

    // The half second also refilled the call bucket to its burst of 10.
    for (int i = 0; i < 12; ++i) {
        g.Feed(2, Rpc(2001, "RollOnline", net::Target::Others));
    }
    EXPECT_EQ(g.service.stats().byReason[size_t(Refusal::CallRate)], 2u);
}

TEST(RoomAuthority, RepeatedAbuseDisconnectsThePeerAndNobodyElseNotices) {
    Authority f;
    const int32_t before = f.Actor(3);
    // Ends as soon as the service has forgotten the peer; 30 is just an upper bound, so the test
    // does not depend on the exact strike limit.
    for (int i = 0; i < 30 && f.service.peer(2); ++i) {
        f.Feed(2, Rpc(1001, "RageOn", net::Target::Others));
    }
    ASSERT_EQ(f.out.dropped.count(2), 1u);
    EXPECT_EQ(f.out.dropped[2], server::DisconnectReason::Abuse);
    EXPECT_EQ(f.service.peer(2), nullptr);
    EXPECT_FALSE(f.out.Of<net::Refused>(2).empty());
    // The others see an ordinary leave, and the room goes on.
    EXPECT_EQ(f.out.Of<net::PeerLeft>(3).size(), 1u);
    EXPECT_EQ(f.Actor(3), before);
    // The call that was refused from peer 2 is legitimate from peer 1, which owns view 1001.
    f.Feed(1, Rpc(1001, "RageOn", net::Target::Others));
    EXPECT_EQ(f.out.Of<net::Call>(3).size(), 1u);
    EXPECT_EQ(f.out.dropped.size(), 1u);
}

TEST(RoomAuthority, StrikesFadeSoHonestRacesNeverCostAConnection) {
    Authority f;
    for (int i = 0; i < 200; ++i) {
        // The same forged call as in the test above, but a second apart: there fewer than 31 in a
        // row cost the connection, here 200 must not.
        f.Feed(2, Rpc(1001, "RageOn", net::Target::Others));
        f.Advance(1.0);
    }
    EXPECT_NE(f.service.peer(2), nullptr);
    // The peer's refusal count is a plain total and does not fade with the strikes.
    EXPECT_EQ(f.service.peer(2)->refusals, 200u);
}

} // namespace
