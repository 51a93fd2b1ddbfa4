// The online scene and its pieces in one process with no service: the handlers the scene binds against the
// message policy, the checks on received calls, and the match flow steps that run on any peer.
#include "app/game_setup.h"
#include "app/online_scene.h"
#include "fighter/character_animator.h"
#include "fighter/player_model.h"
#include "match/game_manager.h"
#include "match/host_clock.h"
#include "match/player_info.h"
#include "match/pose_trail.h"
#include "match/projectile_controller.h"
#include "online/character_online.h"
#include "online/message_catalogue.h"
#include "online/online_game_logic.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/net/network.h"
#include "platform/net/network_system.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::NetValue;

// Gives each test a fresh world with the online scene loaded and stepped once, and gathers the log
// lines from before the load onwards. Tests that count lines of their own clear the list first.
class OnlineScene : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The registration is kept in a static so that it runs once in the process, and its error
        // list stays available for the failure message.
        static const game::SetupResult setup = game::RegisterGame();
        ASSERT_TRUE(setup.ok) << ::testing::PrintToString(setup.errors);
    }
    void SetUp() override {
        // Installed before the world and the scene, so that complaints logged while the scene
        // binds its handlers are recorded too. The policy test relies on finding none.
        engine::Log::SetObserver([this](std::string_view line) { lines.emplace_back(line); });
        world = std::make_unique<engine::World>(engine::WorldDef{.fixedFrameTime = 1.0f / 60.0f});
        game::InstallSystems(*world);
        // With no service the scene leaves as soon as it starts. The callback only notes this, so
        // the scene stays loaded for the test, and it must be set before the load.
        game::SetOnlineLeave([this] { left = true; });
        ASSERT_TRUE(engine::SceneManager::LoadScene("_OnlineScene"));
        // The manager is looked up after the first step, when the scene's objects have started.
        world->Step();
        gm = match::GameManager::Instance;
        ASSERT_NE(gm, nullptr);
    }
    void TearDown() override {
        game::SetOnlineLeave(nullptr);
        // The world goes while the observer and the line list still exist, since taking the scene
        // down may log. The observer is removed last because it holds a pointer to this fixture.
        world.reset();
        engine::Log::SetObserver(nullptr);
    }
    // Counts lines rather than occurrences: a line that contains the text twice adds one.
    size_t Count(const std::string& text) const {
        size_t n = 0;
        for (const std::string& l : lines) {
            n += l.find(text) != std::string::npos;
        }
        return n;
    }
    // Makes a fighter from a template at the origin. The template must exist and carry a
    // NetworkIdentity, as neither pointer is checked.
    engine::NetworkIdentity& Fighter(const char* tmpl) {
        engine::GameObject& go = engine::Instantiate(*engine::Resources::Load(tmpl), {}, engine::kIdentity);
        return *go.GetComponent<engine::NetworkIdentity>();
    }

    std::unique_ptr<engine::World> world;
    // Belongs to the scene, so it is valid only until TearDown destroys the world.
    match::GameManager* gm = nullptr;
    std::vector<std::string> lines;
    bool left = false;
};

// Each call of the policy reaches a handler on the kind of object it goes through, and a handler never takes
// other values than the policy lists.
TEST_F(OnlineScene, EveryCallOfThePolicyHasAHandlerThatAgreesWithIt) {
    EXPECT_TRUE(left) << "with no service the scene is left at once";
    engine::NetworkIdentity& owner = Fighter("Owner_Online");
    engine::NetworkIdentity& bot = Fighter("Proxy_Online");
    engine::NetworkIdentity& room = *gm->GetComponent<engine::NetworkIdentity>();
    // Nothing has cleared the lines yet, so both counts cover the handlers bound by the scene load
    // as well as those of the two fighters just made.
    EXPECT_EQ(Count("takes ("), 0u) << "a handler disagrees with the policy";
    EXPECT_EQ(Count("does not list"), 0u);

    const net::MessagePolicy& policy = online::MessageCatalogue::Policy();
    ASSERT_FALSE(policy.calls().empty());
    for (const net::CallRule& rule : policy.calls()) {
        // One value too many reaches the handler's check and no further.
        const std::vector<NetValue> wrong(rule.args.size() + 1, NetValue(true));
        // A call that does not go through an object arrives at the view of the game manager. One
        // that does must be handled by the player's fighter and by the bot's alike, so both are
        // tried.
        std::vector<engine::NetworkIdentity*> views = {&room};
        if (rule.via == net::CallVia::Object) {
            views = {&owner, &bot};
        }
        for (engine::NetworkIdentity* view : views) {
            lines.clear();
            // Receive answers whether a handler exists, not whether it ran. A true result together
            // with one dropped line means that the call was found and then refused for its values.
            EXPECT_TRUE(view->Receive(rule.name, wrong, {7, 0.0})) << rule.name << " has no handler";
            EXPECT_EQ(Count("dropped"), 1u) << rule.name;
        }
    }
}

// The cases cover each way a list can differ: too few values, the right number with two types
// exchanged, and a correct list with one value more. None of them may run the handler in part.
TEST_F(OnlineScene, ACallIsDroppedWithOneLineUnlessItCarriesTheListedValues) {
    engine::NetworkIdentity& view = world->CreateObject("View").AddComponent<engine::NetworkIdentity>();
    int ran = 0;
    online::MessageCatalogue::Bind<int32_t, float, engine::Vec3, engine::Quat>(
        view, "EventOnline", [&](int32_t, float, engine::Vec3, engine::Quat, const engine::NetMessageInfo&) { ++ran; });
    struct Case {
        const char* what;
        std::vector<NetValue> args;
        int runs;
    };
    const Case cases[] = {
        {"the listed values", {int32_t(2), 1.5f, engine::Vec3(1.0f), engine::kIdentity}, 1},
        {"none", {}, 0},
        {"one short", {int32_t(2), 1.5f, engine::Vec3(1.0f)}, 0},
        {"two swapped", {1.5f, int32_t(2), engine::Vec3(1.0f), engine::kIdentity}, 0},
        {"one too many", {int32_t(2), 1.5f, engine::Vec3(1.0f), engine::kIdentity, true}, 0},
    };
    for (const Case& c : cases) {
        ran = 0;
        lines.clear();
        view.Receive("EventOnline", c.args, {3, 0.0});
        EXPECT_EQ(ran, c.runs) << c.what;
        // A case that runs expects 1 - 1 = 0 dropped lines, and a refused one expects 1 - 0 = 1,
        // so a call is never both run and reported.
        EXPECT_EQ(Count("dropped"), size_t(1 - c.runs)) << c.what;
        if (c.runs == 0) {
            EXPECT_NE(lines.front().find("from actor 3"), std::string::npos) << lines.front();
        }
    }
}

TEST_F(OnlineScene, AHandlerWrittenAgainstOtherTypesIsReportedWhenBound) {
    engine::NetworkIdentity& view = world->CreateObject("View").AddComponent<engine::NetworkIdentity>();
    // Removes the lines from loading the scene, so that the size check below counts only what this
    // binding logs.
    lines.clear();
    // The policy gives this call a float. The mismatch is reported at the time of binding, before
    // any call has arrived.
    online::MessageCatalogue::Bind<int32_t>(view, "AttackAnim", [](int32_t, const engine::NetMessageInfo&) {});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("takes (int) but the message policy lists (float)"), std::string::npos) << lines[0];
    lines.clear();
    // A name that the policy lacks gets a different report from one with the wrong types, even
    // when the handler takes no values at all.
    online::MessageCatalogue::Bind<>(view, "Teleport", [](const engine::NetMessageInfo&) {});
    EXPECT_EQ(Count("does not list"), 1u);
}

TEST_F(OnlineScene, OnlineStartTakesTheRecordsItKnowsAndSkipsTheRest) {
    // Adds a record as the scene would hold it, with the index one below the player id, so that
    // OnlineStart can find it by pid.
    auto record = [&](const char* name, int32_t pid) {
        auto r = std::make_shared<match::PlayerInfo>(pid - 1);
        r->name = name;
        r->pid = pid;
        gm->playerList.push_back(r);
        return r;
    };
    auto a = record("Alpha", 1);
    auto b = record("Bravo", 2);
    // An id nobody has, and arrays of unequal length (from another peer): only what matches is taken.
    gm->OnlineStart({2, 42, 1}, {300, 900, 120}, {1, 9, 0}, {3, 9}, 150, 0.0);
    EXPECT_TRUE(gm->serverStarted);
    // The arrays are read side by side: the first entry is id 2 with score 300, 1 kill and level
    // 3, which is Bravo. The second names id 42, matches no record and is passed over.
    EXPECT_EQ(b->score, 300);
    EXPECT_EQ(b->kills, 1);
    EXPECT_EQ(b->level, 3);
    EXPECT_EQ(a->score, 0) << "the third entry has no level, so it is not taken";
    // An unknown id must not create a record, so the list keeps the two players it had.
    EXPECT_EQ(gm->playerList.size(), 2u);
    // Sent at once, 150 says the host shows 151 now and ticks to 150 within the second: this peer ticks half way.
    EXPECT_EQ(gm->matchTime, 150);
    // 27 frames are 0.45 s, just before the expected tick at 0.5 s. The six frames after them
    // reach 33, or 0.55 s, just past it.
    for (int i = 0; i < 27; ++i) {
        world->Step();
    }
    EXPECT_EQ(gm->matchTime, 150);
    for (int i = 0; i < 6; ++i) {
        world->Step();
    }
    EXPECT_EQ(gm->matchTime, 149);
}

TEST(HostClock, TicksWhereTheHostsValuesSayTheHostTicks) {
    struct Heard {
        int32_t remaining;
        double sent;
    };
    struct Case {
        const char* what;
        std::vector<Heard> heard;
        double now;
        int32_t shown;
        double untilNext;
    };
    // A value v sent at time t places the host's tick to v between t and t + 1, and the middle is
    // assumed. 150 at 10.0 gives 10.5, which is 0.4 s away at 10.1. 149 at 11.7 puts the tick to
    // 150 between 10.7 and 11.7, which leaves 10.7 to 11.0 and a middle of 10.85, so the next tick
    // is at 11.85. 100 at 70.5 overlaps nothing, so the clock starts over. Past the end it counts
    // on below zero: nine ticks after 3 is -6.
    const Case cases[] = {
        {"one value: the host shows one more and ticks within the second", {{150, 10.0}}, 10.1, 151, 0.4},
        {"a later value narrows the second", {{150, 10.0}, {149, 11.7}}, 11.8, 150, 0.05},
        {"a value that fits no more is another host's clock", {{150, 10.0}, {100, 70.5}}, 70.5, 101, 0.5},
        {"past the host's end", {{3, 10.0}}, 20.0, -6, 0.5},
    };
    for (const Case& c : cases) {
        // Each case needs its own clock, because the values heard earlier narrow what later ones
        // can mean.
        match::HostClock clock;
        for (const Heard& h : c.heard) {
            clock.Heard(h.remaining, h.sent);
        }
        const match::HostClock::Tick tick = clock.At(c.now);
        EXPECT_EQ(tick.shown, c.shown) << c.what;
        EXPECT_NEAR(tick.untilNext, c.untilNext, 1e-9) << c.what;
    }
}

TEST_F(OnlineScene, APeerThatIsNotTheHostHoldsZeroAndWaitsForTheEnd) {
    gm->matchTime = 2;
    gm->CountDown();
    EXPECT_EQ(gm->matchTime, 1);
    // The second call takes the time from 1 to 0 and the third must leave it there. Reaching zero
    // neither ends the match nor schedules the score table on this peer; EndOnline does the
    // former.
    gm->CountDown();
    gm->CountDown();
    EXPECT_EQ(gm->matchTime, 0);
    EXPECT_FALSE(gm->matchEnd);
    EXPECT_FALSE(gm->IsInvoking("ShowScoreTable"));
    gm->EndOnline();
    EXPECT_TRUE(gm->matchEnd);
    EXPECT_EQ(online::OnlineGameLogic::playerID, -1);
}

// A copy's respawn can overtake its fall on a slow link (the respawn comes from its owner, the death from the host):
// the fighter then stands where it was sent and stays there, whatever the fall had left to do. With no room the
// fighter is this peer's, but the calls run the handlers a copy runs.
TEST_F(OnlineScene, AFighterRespawnedWhileItStillFallsStaysUpAndLive) {
    engine::NetworkIdentity& view = Fighter("Owner_Online");
    // One step lets the fighter's components start before a call reaches their handlers.
    world->Step();
    auto* fighter = view.GetComponent<fighter::CharacterAnimator>();
    ASSERT_TRUE(view.Receive(
        "DamageOnline", std::vector<NetValue>{int32_t(3), int32_t(4), int32_t(0), int32_t(0), int32_t(100)}, {7, 0.0}));
    // One second into the fall, long enough for it to have begun while part of it is still to
    // come.
    for (int i = 0; i < 60; ++i) {
        world->Step();
    }
    const engine::Vec3 spawn(4.0f, 0.0f, -3.0f);
    ASSERT_TRUE(view.Receive("OnlineSpawn", std::vector<NetValue>{spawn, engine::kIdentity}, {7, 0.0}));
    // Another 1.5 s, so that whatever the fall had scheduled would have run by now and would show
    // in the checks below.
    for (int i = 0; i < 90; ++i) {
        world->Step();
    }
    EXPECT_TRUE(view.gameObject().activeSelf()) << "the fall's end hid the respawned copy";
    EXPECT_FALSE(fighter->info->isDead);
    EXPECT_EQ(fighter->model->animator->GetCurrentState(0).name, "Armed");
    EXPECT_FALSE(fighter->item->activeSelf()) << "the hit marker of the fall stays on";
}

// On the host, another peer's shot meets the host's own fighters where that peer's screen showed them, its
// `rewind` ago, and passes through where they stand now.
TEST_F(OnlineScene, AnotherPeersShotHitsTheHostsFighterWhereItStoodOnThatPeersScreen) {
    struct Case {
        const char* what;
        float stoodX, standsX;
        bool hit;
    };
    const Case cases[] = {
        {"on the aim then, gone since", 0.0f, 2.5f, true},
        {"off the aim then, on it now", 2.5f, 0.0f, false},
    };
    for (const Case& c : cases) {
        engine::NetworkIdentity& thrower = Fighter("Owner_Online");
        engine::NetworkIdentity& target = Fighter("Owner_Online");
        world->Step();
        auto* a = thrower.GetComponent<fighter::CharacterAnimator>();
        auto* b = target.GetComponent<fighter::CharacterAnimator>();
        a->xform->SetPosition({40.0f, 0.0f, 0.0f});
        b->xform->SetPosition({40.0f + c.stoodX, 0.0f, 2.0f});
        // A third of a second at the first place gives the trail enough past to answer for a
        // moment 0.3 s back.
        for (int i = 0; i < 20; ++i) {
            world->Step();
        }
        // The move is spread over five frames of 0.5 units each, because a single large jump would
        // count as a teleport and erase the earlier place.
        for (int i = 1; i <= 5; ++i) {
            b->xform->SetPosition({40.0f + c.stoodX + (c.standsX - c.stoodX) * float(i) / 5.0f, 0.0f, 2.0f});
            world->Step();
        }
        engine::Transform& shot = gm->SpawnProjectile({40.0f, 1.0f, 0.0f}, engine::kIdentity);
        auto* projectile = shot.gameObject().GetComponent<match::ProjectileController>();
        projectile->Init(a, false, engine::Vec3(0.0f, 0.0f, 10.0f), true);
        // At 10 units a second the shot covers the 2 units to the target in 0.2 s. Looking back
        // 0.3 s from there gives a moment 0.1 s before the shot was made, while the move began
        // only 5 / 60 = 0.083 s before it, so the target is still found at its first place.
        projectile->rewind = 0.3f;
        // Half a second takes the shot well past the target's depth, so a miss is final when it is
        // checked.
        for (int i = 0; i < 30; ++i) {
            world->Step();
        }
        EXPECT_EQ(b->info->isDead, c.hit) << c.what;
        // Both fighters go before the next case, and the step lets the removal take effect, so
        // that no leftover stands in the path of the next shot.
        world->Destroy(thrower.gameObject());
        world->Destroy(target.gameObject());
        world->Step();
    }
}

// The host's memory of its own fighters, against which another peer's shots are judged.
TEST(PoseTrail, GivesThePlaceOfAMomentAndForgetsWhatATeleportLeftBehind) {
    engine::World world(engine::WorldDef{.fixedFrameTime = 1.0f / 60.0f});
    auto& trail = world.CreateObject("Fighter").AddComponent<match::PoseTrail>();
    trail.Keep(0.0, {0.0f, 0.0f, 0.0f});
    trail.Keep(0.1, {1.0f, 0.0f, 0.0f});
    trail.Keep(0.2, {2.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(trail.At(0.15).x, 1.5f) << "between two frames";
    EXPECT_FLOAT_EQ(trail.At(-1.0).x, 0.0f) << "before the trail: its oldest place";
    EXPECT_FLOAT_EQ(trail.At(0.3).x, 2.0f) << "past it: the newest";
    // 18 units within 0.1 s is taken as a teleport. The older places are dropped, so even a moment
    // before the jump now gives the new place instead of a point on a line between the two.
    trail.Keep(0.3, {20.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(trail.At(0.15).x, 20.0f) << "a respawn leaves no trail to the old place";
    // Steps of 0.1 units are small enough to count as walking, so the trail grows again and only
    // its age limit removes places, from x = 20.4 at 0.4 s to 22.0 at 2.0 s.
    for (int i = 4; i <= 20; ++i) {
        trail.Keep(0.1 * i, {20.0f + 0.1f * float(i), 0.0f, 0.0f});
    }
    // Halfway between 21.4 at 1.4 s and 21.5 at 1.5 s. The place at 1.4 s lies just outside the
    // half second before 2.0 s and is still held, which is why the next check finds 21.4 as the
    // oldest.
    EXPECT_NEAR(trail.At(1.45).x, 21.45f, 1e-4f) << "the last half second is kept";
    EXPECT_NEAR(trail.At(1.0).x, 21.4f, 1e-4f) << "older than that is not: its oldest place";
}

TEST(CopyWalk, FollowsTheStreamedSpeedAndShowsNoWalkBelowAWalkingPace) {
    struct Case {
        const char* what;
        float current, distance, dt, expected;
    };
    // The speed is distance / dt: 0.039 / 0.1 = 0.39 gives a target of 0, and 0.4 / 0.1 = 4 gives
    // a target of 1. The value covers dt / 0.2 of the way, so 0.1 s moves it from 0 to 0.5 or from
    // 1 to 0.5. The last case also has speed 4, but its 0.4 s would be twice the way, so the step
    // is capped at the target.
    const Case cases[] = {
        {"standing", 0.0f, 0.0f, 0.1f, 0.0f},
        {"0.39 units a second is no walk", 0.0f, 0.039f, 0.1f, 0.0f},
        {"4 units a second eases half way in 0.1 s", 0.0f, 0.4f, 0.1f, 0.5f},
        {"stopping eases down", 1.0f, 0.0f, 0.1f, 0.5f},
        {"a frame of 0.2 s or more takes the target at once", 0.0f, 1.6f, 0.4f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(online::CharacterOnline::CopyWalkSpeed(c.current, c.distance, c.dt), c.expected, 1e-5f) << c.what;
    }
}

// The delay rises quickly and falls slowly: a copy shown too early runs out of samples, while one
// shown a little late still moves smoothly.
TEST(CopyStream, ShowsCopiesFarEnoughBehindTheLinkAndEasesTheChange) {
    struct Case {
        const char* what;
        // The delay aimed at is the one-way time plus two samples, held between 0.1 and 0.4 s.
        // With 0.1 s one way that is 0.2 s: 0.05 s of rising adds 0.2 * 0.05 = 0.01 and gives
        // 0.11, and a full second from 0.15 stops at 0.2. With 2 s one way the sum of 2.1 is cut
        // to 0.4. On the way down one second takes off only 0.02, from 0.3 to 0.28.
        float current, oneWay, dt, expected;
    };
    // 20 samples a second: two of them are 0.1 s, the template's delay and the floor.
    const Case cases[] = {
        {"a quick link keeps the floor", 0.1f, 0.0f, 0.1f, 0.1f},
        {"however long it stays quick", 0.1f, 0.0f, 10.0f, 0.1f},
        {"a slow link raises it at 0.2 s a second", 0.1f, 0.1f, 0.05f, 0.11f},
        {"up to what the link needs", 0.15f, 0.1f, 1.0f, 0.2f},
        {"never past 0.4 s", 0.3f, 2.0f, 5.0f, 0.4f},
        {"a link that recovers lowers it slowly", 0.3f, 0.0f, 1.0f, 0.28f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(online::CharacterOnline::StreamDelay(c.current, c.oneWay, 20.0f, 0.1f, c.dt), c.expected, 1e-5f)
            << c.what;
    }
}

} // namespace
