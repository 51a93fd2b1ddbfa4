// The game's side of the service: Network, NetworkIdentity and TransformView in a world, against a real service,
// with a bare client as the other peer.
#include "loopback_harness.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/net/network.h"
#include "platform/net/transform_view.h"
#include "platform/net/wire/wire_limits.h"
#include "platform/scene/resources.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The game side under test is `world` with the static Network interface, while `net` holds the
// service and the bare clients. Both run on the test's thread, and what the game reports is
// collected in `events` and `log`.
struct NetworkClient : ::testing::Test {
    Loopback net;
    World world;
    std::vector<NetEventInfo> events;
    std::vector<std::string> log;

    NetworkClient() {
        // The same factory serves the instance the game creates itself and the copy made for a
        // peer's instance, so both are objects named "fighter".
        Resources::Register("Owner_Online", [](World& w) -> GameObject& {
            GameObject& fighter = w.CreateObject("fighter");
            fighter.AddComponent<NetworkIdentity>();
            fighter.AddComponent<TransformView>();
            return fighter;
        });
        // The port is known here because `net`, a member, has already opened the server by the
        // time this body runs.
        Network::Configure(NetworkConfig{"127.0.0.1", net.server.port(), nullptr});
        Network::AddListener([this](const NetEventInfo& e) { events.push_back(e); });
        Log::SetObserver([this](std::string_view line) { log.emplace_back(line); });
    }
    // The observer captures this fixture, so it must be removed before `log` is destroyed, or a
    // later log line would write to a dead object.
    ~NetworkClient() override { Log::SetObserver(nullptr); }

    // The list is not cleared between steps, so this tells whether the event has come at any time
    // in the test. Waiting for a second event of the same type needs a count instead.
    bool Saw(NetEvent type) const {
        return std::any_of(events.begin(), events.end(), [&](const NetEventInfo& e) { return e.type == type; });
    }
    bool StepUntil(const std::function<bool()>& done, double seconds = 3.0) {
        return net.PumpUntil(
            [&] {
                // One frame follows each pump, so `done` sees the game after it has had a chance
                // to act on what just arrived.
                world.Step();
                return done();
            },
            seconds);
    }
    // Eight values, like the data the game sends with its own fighter; the test later checks the
    // count and the model name at index 2.
    static std::vector<net::Value> FighterData() {
        return {std::string("bot"), int32_t(1000), std::string("Model 6"), 1, 1, 1, 1, 1};
    }
};

TEST_F(NetworkClient, LobbyRoomCallsAndCopiesReachTheGameInTheNetworkPhase) {
    ASSERT_TRUE(Network::Connect("0.1", "cn", "host"));
    ASSERT_TRUE(StepUntil([&] { return Saw(NetEvent::JoinedLobby); }));
    EXPECT_TRUE(Saw(NetEvent::ConnectedToMaster));
    NetRoomOptions options;
    options.customRoomProperties = {{"p", int32_t(30)}, {"c", std::string("host")}};
    // Names the room properties that the lobby listing shows; the other peer finds both of them
    // there before it joins.
    options.customRoomPropertiesForLobby = {"p", "c"};
    Network::CreateRoom("duel", options);
    ASSERT_TRUE(StepUntil([&] { return Network::inRoom(); }));
    EXPECT_TRUE(Saw(NetEvent::CreatedRoom));
    EXPECT_TRUE(Network::isMasterClient());

    // This peer reaches the lobby after the room was made, so the room must come to it as a
    // listing. Only the service and the bare clients are pumped here; the world does not step
    // until the next StepUntil.
    TestClient& other = net.Welcomed("other");
    const auto listed = other.Of<net::LobbyRoom>();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].properties.size(), 2u);
    net.Enter(other, "duel", false);
    ASSERT_TRUE(StepUntil([&] { return Saw(NetEvent::PlayerEnteredRoom); }));
    // Relies on the entry being the last event recorded: StepUntil stops at the first frame in
    // which it shows up.
    EXPECT_EQ(Network::nickname(events.back().actor), "other");

    // Our instance goes to the other peer with its owner and data.
    GameObject* mine = Network::Instantiate("Owner_Online", Vec3(1, 0, 2), kIdentity, 0,
                                            {std::string("me"), int32_t(1), std::string("Model 1"), 0, 0, 0, 0, 0});
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(StepUntil([&] { return other.Count<net::Instantiate>() == 1; }));
    EXPECT_EQ(other.Of<net::Instantiate>()[0].owner, Network::localActor());
    EXPECT_TRUE(mine->GetComponent<NetworkIdentity>()->isMine());

    // Its instance becomes a copy here, identity and data set before its components awake.
    const int32_t theirs = Loopback::ActorOf(other) * net::kViewsPerActor + 1;
    net::Instantiate inst = ServiceFixture::Fighter(theirs);
    inst.data = FighterData();
    other.session.Send(inst);
    // Taken before the world steps again, so the copy is not counted yet. The same number serves
    // at the end to show that leaving removed the copy and nothing else.
    const size_t before = world.objectCount();
    ASSERT_TRUE(StepUntil([&] { return world.objectCount() == before + 1; }));
    GameObject* copy = nullptr;
    // Searched by view id because our own fighter has the same name, and a search by name could
    // return either one.
    for (GameObject* root : world.roots()) {
        if (auto* id = root->GetComponent<NetworkIdentity>(); id && id->viewID == theirs) {
            copy = root;
        }
    }
    ASSERT_NE(copy, nullptr);
    NetworkIdentity& view = *copy->GetComponent<NetworkIdentity>();
    EXPECT_FALSE(view.isMine());
    EXPECT_EQ(view.ownerActor, Loopback::ActorOf(other));
    ASSERT_EQ(view.instantiationData.size(), 8u);
    EXPECT_EQ(view.instantiationData[2], NetValue(std::string("Model 6")));

    std::vector<NetMessageInfo> rolls;
    // Starts at a phase other than the expected one, so the check below can pass only if the
    // handler itself stored the phase.
    Phase phase = Phase::EndOfFrame;
    view.SetHandler("RollOnline", [&](std::span<const NetValue>, const NetMessageInfo& info) {
        rolls.push_back(info);
        phase = world.phase();
    });
    net::Call roll = Rpc(theirs, "RollOnline", net::Target::Others);
    // Stamped with the sender's idea of the service time. The receiver's clock is a separate
    // estimate of the same time, so the comparison below allows 0.05 s for their difference and
    // the travel time.
    roll.sendTime = other.session.serviceTime();
    other.session.Send(roll);
    ASSERT_TRUE(StepUntil([&] { return rolls.size() == 1; }));
    EXPECT_EQ(phase, Phase::Network);
    EXPECT_EQ(rolls[0].sender, Loopback::ActorOf(other));
    EXPECT_NEAR(rolls[0].sentServerTime, Network::time(), 0.05);
    EXPECT_GE(Network::oneWayDelay(), 0.0f);

    // Leaving takes the copy along.
    other.session.Send(net::LeaveRoom{});
    ASSERT_TRUE(StepUntil([&] { return Saw(NetEvent::PlayerLeftRoom); }));
    // Gives the removal one more frame after the event before the objects are counted.
    world.Step();
    EXPECT_EQ(world.objectCount(), before);
}

TEST_F(NetworkClient, CopiesInterpolateThePoseStreamUnlessToldToTakeTheNextAsIs) {
    ASSERT_TRUE(Network::Connect("0.1", "cn", "host"));
    ASSERT_TRUE(StepUntil([&] { return Saw(NetEvent::JoinedLobby); }));
    Network::CreateRoom("r", {});
    ASSERT_TRUE(StepUntil([&] { return Network::inRoom(); }));
    TestClient& other = net.Welcomed("other");
    net.Enter(other, "r", false);
    const int32_t theirs = Loopback::ActorOf(other) * net::kViewsPerActor + 1;
    net::Instantiate inst = ServiceFixture::Fighter(theirs);
    inst.data = FighterData();
    other.session.Send(inst);
    GameObject* copy = nullptr;
    ASSERT_TRUE(StepUntil([&] {
        // A search by name is enough in this test, as the game creates no fighter of its own.
        copy = world.Find("fighter");
        return copy != nullptr;
    }));
    TransformView& stream = *copy->GetComponent<TransformView>();
    stream.interpolationDelay = 0.1f;

    // A sample every 0.05 s along x, one unit a sample, and a look 0.05 s after each: shown 0.1 s late, the copy
    // is about one sample behind the newest, between two samples rather than on one.
    std::vector<float> trail;
    for (int i = 0; i <= 12; ++i) {
        other.session.Send(net::Pose{theirs, uint16_t(i), other.session.serviceTime(), {float(i), 0, 0}, {}});
        // Measured on the network clock, which the pose times also refer to, while the world keeps
        // stepping so that the copy moves.
        const double until = Network::time() + 0.05;
        StepUntil([&] { return Network::time() >= until; });
        // The distance the copy trails the newest sample: with sample 12 sent and the copy at x =
        // 11, the entry is 1.
        trail.push_back(float(i) - copy->transform().position().x);
    }
    const float lag = trail.back();
    // A copy that jumped to the newest sample would show a lag of 0 and fail here. The range
    // around 1 leaves room for uneven frame times.
    EXPECT_GT(lag, 0.5f);
    EXPECT_LT(lag, 1.8f);
    // Samples sit at whole x values, so a fractional distance proves the copy was drawn between
    // two of them. The first four entries are left out while the stream gets going.
    EXPECT_TRUE(std::any_of(trail.begin() + 4, trail.end(), [](float d) { return d != std::floor(d); }));

    // A respawn: the next value is taken as it is, with nothing blended from before.
    stream.TakeNextWithoutInterpolation();
    other.session.Send(net::Pose{theirs, 11, other.session.serviceTime(), {100, 0, 0}, {}});
    ASSERT_TRUE(StepUntil([&] { return copy->transform().position().x == 100.0f; }));

    // A fall: the copy stays where it is shown, whatever comes, until the next respawn.
    stream.Hold();
    // Sends x = 112, 113, 114 and 115; the copy must still be at 100 after all four.
    for (uint16_t i = 12; i < 16; ++i) {
        other.session.Send(net::Pose{theirs, i, other.session.serviceTime(), {100.0f + i, 0, 0}, {}});
        const double until = Network::time() + 0.05;
        StepUntil([&] { return Network::time() >= until; });
    }
    EXPECT_EQ(copy->transform().position().x, 100.0f);
    // The same call that skips blending also ends the hold. 300 matches none of the held poses, so
    // reaching it shows that this new pose was the one taken.
    stream.TakeNextWithoutInterpolation();
    other.session.Send(net::Pose{theirs, 16, other.session.serviceTime(), {300, 0, 0}, {}});
    ASSERT_TRUE(StepUntil([&] { return copy->transform().position().x == 300.0f; }));
}

TEST_F(NetworkClient, ANonHostDoesNotSendTheHostsCalls) {
    // The roles are swapped here: the bare client creates the room and is its host, and the game
    // joins as a guest.
    TestClient& host = net.Welcomed("host");
    net.Enter(host, "r", true);
    ASSERT_TRUE(Network::Connect("0.1", "cn", "guest"));
    ASSERT_TRUE(StepUntil([&] { return Saw(NetEvent::JoinedLobby); }));
    Network::JoinRoom("r");
    ASSERT_TRUE(StepUntil([&] { return Network::inRoom(); }));
    EXPECT_FALSE(Network::isMasterClient());
    GameObject& room = world.CreateObject("room");
    // The object was not made by Network::Instantiate, so its view id is set by hand.
    room.AddComponent<NetworkIdentity>().viewID = 1;
    room.GetComponent<NetworkIdentity>()->RPC("EndOnline", RpcTarget::Others);
    room.GetComponent<NetworkIdentity>()->RPC("TaggedPlayer", RpcTarget::All, {int32_t(2)});
    // A guest gets null for an instance that is the host's to create, so callers must check the
    // result.
    EXPECT_EQ(Network::Instantiate("Item_Spawn", Vec3(0), kIdentity, 0), nullptr);
    // There is no event to wait for when nothing should be sent, so time is allowed for a stray
    // message to reach the host before the counts are read.
    net.PumpFor(0.1);
    world.Step();
    EXPECT_EQ(host.Count<net::Call>(), 0u);
    EXPECT_EQ(host.Count<net::Instantiate>(), 0u);
    // No refusals means the calls were held back on the game's side and not sent out for the
    // service to reject.
    EXPECT_EQ(net.server.service().stats().refusals, 0u);
    EXPECT_NE(std::find(log.begin(), log.end(), "network: call \"EndOnline\" not sent: only the room host sends it"),
              log.end());
}

TEST_F(NetworkClient, AServiceThatIsNotThereIsReportedAsADisconnect) {
    // Replaces the working configuration that the fixture set up.
    Network::Configure(NetworkConfig{"", 0, nullptr});
    EXPECT_FALSE(Network::Connect("0.1", "cn", "nobody"));
    // Checked without stepping the world: the event must already have been delivered when Connect
    // returns false.
    ASSERT_TRUE(Saw(NetEvent::Disconnected));
    EXPECT_EQ(events.back().message, "no room service is configured");
    EXPECT_FALSE(Network::inRoom());
    // With no connection the network clock reads exactly 0, so code that uses it needs no separate
    // case for being offline.
    EXPECT_EQ(Network::time(), 0.0);
}

} // namespace
} // namespace engine
