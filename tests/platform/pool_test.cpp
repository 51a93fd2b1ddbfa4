/*
 * Checks that an object pool reuses its instances and that tweens follow their curve and end when
 * told to. The pool tests spawn from a template whose factory attaches a counting component, so
 * reuse shows both as an unchanged address and as counts that carry over from one life to the
 * next. The tween tests pick a fixed frame time that makes the eased values easy to work out by
 * hand.
 */
#include "platform/core/world.h"
#include "platform/scene/object_pool.h"
#include "platform/scene/tween.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct Pickup : Component {
    int spawned = 0;
    int despawned = 0;
    void OnSpawned() override { ++spawned; }
    void OnDespawned() override { ++despawned; }
};

class PoolTest : public ::testing::Test {
protected:
    World world{WorldDef{.fixedFrameTime = 0.1f}};
    // Must stay below world, since members are initialised in declaration order and this one
    // creates its object there.
    ObjectPool& pool = world.CreateObject("Creator").AddComponent<ObjectPool>("Creator");
    Template item{"item", [](World& w) -> GameObject& {
                      GameObject& go = w.CreateObject("item");
                      go.AddComponent<Pickup>();
                      return go;
                  }};
};

TEST_F(PoolTest, FoundByNameAndReusesReturnedInstances) {
    EXPECT_EQ(ObjectPool::Find("Creator"), &pool);
    EXPECT_EQ(ObjectPool::Find("UI"), nullptr);
    Transform& a = pool.Spawn(item, Vec3(1, 0, 0), kIdentity);
    EXPECT_EQ(a.position(), Vec3(1, 0, 0));
    EXPECT_EQ(a.gameObject().GetComponent<Pickup>()->spawned, 1);
    pool.Despawn(a);
    // The reference stays usable after Despawn, because the object is switched off and kept, not
    // destroyed.
    EXPECT_FALSE(a.gameObject().activeSelf());
    EXPECT_EQ(a.gameObject().GetComponent<Pickup>()->despawned, 1);
    Transform& b = pool.Spawn(item, Vec3(2, 0, 0), kIdentity);
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(b.position(), Vec3(2, 0, 0));
    EXPECT_EQ(pool.instanceCount(), 1);
}

TEST_F(PoolTest, StaleTimerNeverReturnsALaterLife) {
    Transform& t = pool.Spawn(item, Vec3(0), kIdentity);
    pool.Despawn(t, 1.0f); // the first life's lifetime
    pool.Despawn(t, 0.2f); // collected earlier
    // Passes the 0.2 s timer but leaves 0.7 s on the other one, which therefore comes due during
    // the second life.
    world.Advance(0.3f);
    EXPECT_FALSE(pool.IsSpawned(t.gameObject()));
    Transform& again = pool.Spawn(item, Vec3(0), kIdentity);
    ASSERT_EQ(&again, &t);
    world.Advance(1.0f); // the first life's 1 s timer comes due now and must be ignored
    EXPECT_TRUE(pool.IsSpawned(t.gameObject()));
    EXPECT_EQ(t.gameObject().GetComponent<Pickup>()->despawned, 1);
}

TEST_F(PoolTest, DespawnAllReturnsEverythingOut) {
    pool.Spawn(item, Vec3(0), kIdentity);
    pool.Spawn(item, Vec3(0), kIdentity);
    pool.DespawnAll();
    EXPECT_EQ(pool.spawnedCount(), 0);
    // The first instance was still out when the second was asked for, so the pool had to build
    // two, and it keeps both.
    EXPECT_EQ(pool.instanceCount(), 2);
}

TEST(TweenTest, ExponentialEaseOut) {
    EXPECT_FLOAT_EQ(Evaluate(Ease::ExpoOut, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::ExpoOut, 0.1f), 0.5f);
    // The curve is 1 - 2^(-10t): at 0.1 that is 1 - 1/2, at 0.5 it is 1 - 1/32. At 1.0 the formula
    // alone would give 1 - 1/1024, so the end value has to be exact by itself.
    EXPECT_FLOAT_EQ(Evaluate(Ease::ExpoOut, 0.5f), 1.0f - 1.0f / 32.0f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::ExpoOut, 1.0f), 1.0f);
}

TEST(TweenTest, MovesAlongTheEaseAndStopsOnRequest) {
    World world{WorldDef{.fixedFrameTime = 0.13f}};
    world.AddSystem<Tweens>();
    GameObject& stone = world.CreateObject("stone");
    stone.transform().SetPosition(Vec3(0, -1, 0));
    Tweens::MoveTo(stone.transform(), Vec3(0, 0, 0), 1.3f);
    world.Step(); // 0.1 of the way in time: half of the way up
    EXPECT_NEAR(stone.transform().position().y, -0.5f, 1e-4f);
    Tweens::StopAll(stone);
    world.Step();
    EXPECT_NEAR(stone.transform().position().y, -0.5f, 1e-4f);

    float alpha = -1.0f;
    Tweens::PingPong(stone, 1.0f, 0.0f, 1.04f, [&](float a) { alpha = a; });
    for (int i = 0; i < 4; ++i) {
        world.Step(); // 0.52 s: half a period, at the far end
    }
    EXPECT_NEAR(alpha, 0.0f, 1e-3f);
    // The move was stopped earlier, so the ping-pong is the one tween left on the stone.
    EXPECT_EQ(Tweens::CountFor(stone), 1);
    world.Destroy(stone);
    // A value outside the tween's 0 to 1 range, so any later callback would be noticed.
    alpha = -1.0f;
    world.Step();
    world.Step();
    EXPECT_EQ(alpha, -1.0f) << "the tween ended with its object";
}

} // namespace
} // namespace engine
