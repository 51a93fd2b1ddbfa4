/*
 * Runs matches with a single fighter and checks how items and energy orbs spawn, get collected,
 * expire and are reused. Most tests start the match, take a spot on the ground, clear it of
 * fighters, spawn a pickup there, then step time and read the match counters and the pickup's own
 * state. The match must be running before a spot is asked for, since the spot comes from the
 * match's spawn points.
 */
#include "support/match_fixture.h"

#include "match/energy_physics_controller.h"
#include "match/item_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigidbody.h"

namespace matchtest {
namespace {

class PickupTest : public MatchFixture {
protected:
    // The local player alone, so no throw drops a weapon that the counts would see; no Survival scatter.
    void StartAlone(const char* scene, Settings more = {}) {
        StartMatch(scene, [more](match::GameManager& m) {
            m.maxPlayer = 1;
            m.maxItem = 0;
            m.maxEnergy = 0;
            // Runs after the defaults above, so a test's own settings win: the wave test raises
            // maxItem from 0 to 1.
            if (more) {
                more(m);
            }
        });
    }
    // A spot on the ground away from the roster, where pickups lie undisturbed.
    Vec3 Spot() {
        const auto p = match::GameManager::Snap(gm->spawnPoints.front()->position());
        // ASSERT can't be used in a function that returns a value, so a failed snap is recorded
        // here and the test goes on from the origin.
        EXPECT_TRUE(p.has_value());
        return p.value_or(Vec3(0.0f));
    }
    // Moves every fighter well away from `p` so nobody touches what lies there.
    void ClearAround(Vec3 p) {
        FreezeBots();
        float offset = 30.0f;
        for (const auto& record : gm->playerList) {
            // Fighters are lined up 3 units apart, the first 30 units from p, so they don't land
            // on one another.
            Place(*record->character.Get(), p + Vec3(offset, 0.0f, 0.0f));
            offset += 3.0f;
        }
        StepFrames(2); // let the physics settle the moves before anything is laid down
    }
    template <class T> T* LiveAt(Vec3 p) {
        for (T* t : Live<T>()) {
            // The distance is squared, so 0.01 means within 0.1 units. A pickup flying to a
            // fighter may no longer be found here, so tests keep the pointer from an early lookup.
            if (engine::SqrMagnitude(t->transform().position() - p) < 0.01f) {
                return t;
            }
        }
        return nullptr;
    }
};

TEST_F(PickupTest, WaveTestsTheCapOnceAndAFullCapSkipsTheWholeWave) {
    StartAlone("_Scene1", [](match::GameManager& m) {
        m.itemSpawnRate = 1.0f;
        m.itemWave = 3;
        m.maxItem = 1; // the count starts at maxItem - 1
    });
    FreezeBots();
    StepSeconds(0.9f);
    EXPECT_EQ(gm->itemCount, 0) << "the first wave comes one period after the start";
    // Time is now 1.1 s, past the first wave at 1 s. The cap was tested once, at 0 of 1, so all
    // three spawn and the count ends above the cap.
    StepSeconds(0.2f);
    EXPECT_EQ(gm->itemCount, 3) << "all three of the wave are attempted below the cap";
    // Reaches 3.1 s, so the waves at 2 s and 3 s have both met a count of 3 against a cap of 1.
    StepSeconds(2.0f);
    EXPECT_EQ(gm->itemCount, 3) << "later waves find the cap full";
    EXPECT_EQ(Live<match::ItemController>().size(), 3u);
}

TEST_F(PickupTest, NoRateMeansNoWaves) {
    StartAlone("_Scene1", [](match::GameManager& m) {
        m.itemSpawnRate = 0.0f;
        m.energySpawnRate = -1.0f;
    });
    StepSeconds(5.0f);
    EXPECT_EQ(gm->itemCount, 0);
    EXPECT_EQ(gm->energyCount, 0);
}

TEST_F(PickupTest, FreeItemLifetimeDoublesInSurvival) {
    struct Case {
        const char* scene;
        float lifetime;
    };
    for (const Case c : {Case{"_Scene1", 30.0f}, Case{"_Scene2", 60.0f}}) {
        SCOPED_TRACE(c.scene);
        StartAlone(c.scene);
        const Vec3 p = Spot();
        ClearAround(p);
        // StartAlone set maxItem to 0, yet this direct call still spawns and counts: the cap
        // doesn't apply to it.
        gm->SpawnItem(p);
        ASSERT_NE(LiveAt<match::ItemController>(p), nullptr);
        EXPECT_EQ(gm->itemCount, 1);
        // The checks fall at 29.8 s and 30.2 s in the first scene, and at 59.8 s and 60.2 s in the
        // second.
        StepSeconds(c.lifetime - 0.2f);
        EXPECT_NE(LiveAt<match::ItemController>(p), nullptr) << "still lying there";
        StepSeconds(0.4f);
        EXPECT_EQ(LiveAt<match::ItemController>(p), nullptr) << "back in the pool";
        EXPECT_EQ(gm->itemCount, 0);
        // Ends this case before the next scene starts. GoogleTest calls TearDown again after the
        // test body, so it has to cope with a repeat call.
        TearDown();
    }
}

TEST_F(PickupTest, TouchedItemFliesIntoTheFighterForFlyTimeDoubledInSurvival) {
    struct Case {
        const char* scene;
        float flyIn;
    };
    for (const Case c : {Case{"_Scene1", 0.5f}, Case{"_Scene2", 1.0f}}) {
        SCOPED_TRACE(c.scene);
        StartAlone(c.scene);
        const Vec3 p = Spot();
        ClearAround(p);
        fighter::CharacterAnimator& player = Player();
        player.bullet = 0; // room for one at level 1
        gm->SpawnItem(p);
        match::ItemController* item = LiveAt<match::ItemController>(p);
        ASSERT_NE(item, nullptr);
        Place(player, p);
        ASSERT_TRUE(StepUntil([&] { return item->target != nullptr; }, 0.5f)) << "the touch starts the fly-in";
        // The bullet is credited at the touch, not when the item arrives.
        EXPECT_EQ(player.bullet, 1);
        EXPECT_FALSE(item->body->enabled());
        StepSeconds(c.flyIn - 0.1f);
        EXPECT_TRUE(item->gameObject().activeSelf()) << "still flying";
        StepSeconds(0.2f);
        EXPECT_FALSE(item->gameObject().activeSelf());
        EXPECT_EQ(gm->itemCount, 0);
        EXPECT_EQ(item->target, nullptr) << "reset for the next life";
        EXPECT_TRUE(item->body->enabled());
        TearDown();
    }
}

TEST_F(PickupTest, FighterThatCannotTakeItLeavesItLying) {
    StartAlone("_Scene1");
    const Vec3 p = Spot();
    ClearAround(p);
    fighter::CharacterAnimator& player = Player();
    // A full stock for an item; the top level for an orb.
    player.bullet = player.info->level;
    gm->SpawnItem(p);
    Place(player, p);
    StepSeconds(0.5f);
    EXPECT_EQ(gm->itemCount, 1);
    EXPECT_EQ(LiveAt<match::ItemController>(p)->target, nullptr);

    // Raised only after the item checks, since level also bounds the bullets: a higher level would
    // make room for the item.
    player.info->level = player.maxLevel;
    gm->SpawnEnergy(p + Vec3(0.0f, 0.0f, 0.1f), engine::kIdentity);
    StepSeconds(0.5f);
    EXPECT_EQ(gm->energyCount, 1);
    auto orbs = Live<match::EnergyController>();
    ASSERT_EQ(orbs.size(), 1u);
    EXPECT_EQ(orbs[0]->target, nullptr);
}

TEST_F(PickupTest, StaleLifetimeTimerNeverReturnsALaterLife) {
    StartAlone("_Scene1");
    const Vec3 p = Spot();
    ClearAround(p);
    fighter::CharacterAnimator& player = Player();
    player.bullet = 0;
    gm->SpawnItem(p);
    match::ItemController* first = LiveAt<match::ItemController>(p);
    ASSERT_NE(first, nullptr);
    const double spawned = Now();
    StepSeconds(5.0f);
    Place(player, p); // taken: its 30 s timer is still pending
    ASSERT_TRUE(StepUntil([&] { return !first->gameObject().activeSelf(); }, 1.0f));
    // Moved off again, or the next item laid at p would be taken at once.
    Place(player, p + Vec3(30.0f, 0.0f, 0.0f));
    StepSeconds(0.2f);

    gm->SpawnItem(p);
    match::ItemController* second = LiveAt<match::ItemController>(p);
    ASSERT_EQ(second, first) << "the pool hands the same instance out again";
    // Runs to 31 s after the first spawn. The first life's 30 s timer has passed by then, while
    // the second life, begun 5.2 s to 6.2 s in, lasts beyond 35 s.
    StepSeconds(float(spawned + 31.0 - Now()));
    EXPECT_TRUE(second->gameObject().activeSelf()) << "the first life's timer must not end the second";
    EXPECT_EQ(gm->itemCount, 1);
}

TEST_F(PickupTest, PhysicsOrbsLandOnTheRestingLayerAndResetOnReturn) {
    StartAlone("_Scene1");
    const Vec3 p = Spot();
    ClearAround(p);
    gm->SpawnPlayerEnergy(p + Vec3(0.0f, 1.0f, 0.0f), engine::kIdentity, 3);
    auto orbs = Live<match::EnergyPhysicsController>();
    ASSERT_EQ(orbs.size(), 3u);
    EXPECT_EQ(gm->energyCount, 3);
    StepSeconds(2.0f);
    for (match::EnergyPhysicsController* orb : orbs) {
        EXPECT_EQ(orb->gameObject().layer(), engine::Layer::kRestingOrb);
        EXPECT_TRUE(orb->rb->isKinematic);
        EXPECT_FALSE(orb->rb->useGravity);
        EXPECT_LT(orb->transform().position().y, p.y + 0.5f) << "it fell before resting";
    }
    StepSeconds(29.0f);
    EXPECT_EQ(gm->energyCount, 0);
    // Returned orbs are deactivated and kept for reuse, so the earlier pointers still serve. An
    // orb left kinematic or without gravity would hang in the air in its next life.
    for (match::EnergyPhysicsController* orb : orbs) {
        EXPECT_FALSE(orb->gameObject().activeSelf());
        EXPECT_EQ(orb->gameObject().layer(), engine::Layer::kDefault);
        EXPECT_FALSE(orb->rb->isKinematic);
        EXPECT_TRUE(orb->rb->useGravity);
    }
}

TEST_F(PickupTest, PhysicsOrbTouchingAFighterInFlightIsCollectedWithoutLanding) {
    StartAlone("_Scene1");
    const Vec3 p = Spot();
    ClearAround(p);
    fighter::CharacterAnimator& player = Player();
    Place(player, p);
    StepFrames(2);
    const int32_t before = player.currentEnergy;
    gm->SpawnPlayerEnergy(p + Vec3(0.0f, 1.0f, 0.0f), engine::kIdentity, 1);
    auto orbs = Live<match::EnergyPhysicsController>();
    ASSERT_EQ(orbs.size(), 1u);
    match::EnergyPhysicsController* orb = orbs[0];
    ASSERT_TRUE(StepUntil([&] { return orb->target != nullptr; }, 0.3f));
    EXPECT_NE(orb->gameObject().layer(), engine::Layer::kRestingOrb) << "caught before it landed";
    // The energy is added at the touch, while the orb is still flying in.
    EXPECT_EQ(player.currentEnergy, before + orb->value);
    StepSeconds(0.6f);
    EXPECT_FALSE(orb->gameObject().activeSelf());
    EXPECT_EQ(gm->energyCount, 0);
}

} // namespace
} // namespace matchtest
