/*
 * Drives ParticleSystem through its public calls: Play or Follow starts an emitter, Simulate moves
 * time on, and BuildSprites fills the additive and alpha lists from the particles that live at
 * that moment. Counts are read straight after a step, but positions are visible only through the
 * sprites, so tests that look at places call BuildSprites last. Small pools and emitter limits are
 * set where a test needs to run out of room.
 */
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/graphics/particle_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

// The common starting point. Particles live 10 s, longer than the short runs below, so a count
// changes through deaths only where a test shortens the lifetime. Burst and rate are left for each
// test to set.
ParticleEffect Effect() {
    ParticleEffect e;
    e.name = "test";
    e.lifetimeMin = e.lifetimeMax = 10.0f;
    e.speedMin = 1.0f;
    e.speedMax = 2.0f;
    e.maxParticles = 1024;
    e.color = {{0.0f, Vec4(1.0f)}};
    e.size = {{0.0f, 0.2f}};
    return e;
}

// Emission and lifetime: one emitter played at the origin, then `steps` frames of `dt`.
struct Case {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // Applied to a fresh Effect(), so cases do not affect each other.
    std::function<void(ParticleEffect&)> tweak;
    int steps;
    float dt;
    size_t live;   ///< live particles afterwards
    bool emitting; ///< the emitter still gives births
    uint64_t dropped = 0;
};

class ParticleCaseTest : public testing::TestWithParam<Case> {};

// Cases with 0 steps show that Play alone already gives birth to the burst.
TEST_P(ParticleCaseTest, LiveCountAfterSteps) {
    const Case& c = GetParam();
    ParticleEffect effect = Effect();
    c.tweak(effect);
    ParticleSystem particles;
    const EmitterId id = particles.Play(effect, Vec3(0.0f));
    ASSERT_TRUE(id);
    for (int i = 0; i < c.steps; ++i) {
        particles.Simulate(c.dt);
    }
    // At 16 births a second, 5 steps of 0.125 s give 16 x 0.625 = 10. A duration of 0.5 s stops at
    // 8 however long the run goes on, and a burst of 5 before a full second of rate makes 21. The
    // lifetime cases stop one step either side of 0.5 s, at 0.49 and 0.51, so rounding in 0.01
    // cannot decide them.
    EXPECT_EQ(particles.liveCount(), c.live);
    EXPECT_EQ(particles.IsEmitting(id), c.emitting);
    EXPECT_EQ(particles.dropped(), c.dropped);
}

// Steps are binary fractions of a second, so the expected counts are exact.
const Case kCases[] = {
    {"BurstIsOutAtOnce", [](ParticleEffect& e) { e.burst = 10; }, 0, 0.0f, 10, false},
    {"RateBirthsOverTime", [](ParticleEffect& e) { e.rate = 16.0f, e.duration = 1.0f; }, 5, 0.125f, 10, true},
    {"RateStopsAtItsDuration", [](ParticleEffect& e) { e.rate = 16.0f, e.duration = 0.5f; }, 10, 0.125f, 8, false},
    // An eighth of a birth a frame: none may be lost to rounding down.
    {"FractionalBirthsCarryOver", [](ParticleEffect& e) { e.rate = 8.0f, e.loop = true; }, 64, 1.0f / 64.0f, 8, true},
    {"BurstThenRate", [](ParticleEffect& e) { e.burst = 5, e.rate = 16.0f, e.duration = 1.0f; }, 10, 0.125f, 21, false},
    {"EmitterLimitDropsTheRest", [](ParticleEffect& e) { e.burst = 20, e.maxParticles = 8; }, 0, 0.0f, 8, false, 12},
    {"AliveJustBeforeTheirLifetime", [](ParticleEffect& e) { e.burst = 10, e.lifetimeMin = e.lifetimeMax = 0.5f; }, 49,
     0.01f, 10, false},
    {"GoneOnceTheirLifetimeIsOver", [](ParticleEffect& e) { e.burst = 10, e.lifetimeMin = e.lifetimeMax = 0.5f; }, 51,
     0.01f, 0, false},
    {"LongestLifetimeBoundsTheRange",
     [](ParticleEffect& e) { e.burst = 200, e.lifetimeMin = 0.2f, e.lifetimeMax = 1.0f; }, 101, 0.01f, 0, false},
};

// The last argument names each instance after its case, so a failure shows the case name instead
// of an index.
INSTANTIATE_TEST_SUITE_P(Emission, ParticleCaseTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ParticleSystemTest, LifetimesAreDrawnWithinTheirRange) {
    ParticleEffect effect = Effect();
    effect.burst = 400;
    effect.lifetimeMin = 0.2f;
    effect.lifetimeMax = 1.0f;
    ParticleSystem particles;
    particles.Play(effect, Vec3(0.0f));
    std::vector<size_t> live;
    // live[i] is the count after (i + 1) x 0.1 s. At 0.5 s an even draw from 0.2 to 1.0 would
    // leave about 400 x 0.5 / 0.8 = 250, so the bounds of 100 and 300 leave room for chance.
    for (int i = 0; i < 10; ++i) {
        particles.Simulate(0.1f);
        live.push_back(particles.liveCount());
    }
    EXPECT_EQ(live[0], 400u) << "nobody dies before the shortest lifetime";
    EXPECT_GT(live[4], 100u) << "half way, many still live";
    EXPECT_LT(live[4], 300u) << "half way, many have gone";
    EXPECT_EQ(live[9], 0u);
}

TEST(ParticleSystemTest, AFullPoolDropsBirthsAndNeverGrows) {
    ParticleEffect effect = Effect();
    effect.burst = 10;
    ParticleSystem particles({.particles = 16, .emitters = 4});
    particles.Play(effect, Vec3(0.0f));
    // The first burst takes 10 of the 16 places, so this one gets 6 and loses 4.
    particles.Play(effect, Vec3(1.0f));
    EXPECT_EQ(particles.liveCount(), 16u);
    EXPECT_EQ(particles.dropped(), 4u);
    EXPECT_EQ(particles.capacity(), 16u);
}

// After warm-up a full pool is played, simulated and drawn over and over without touching the heap: the
// particle list and the sprite lists keep their storage.
TEST(ParticleSystemTest, SteadyPlayKeepsItsStorage) {
    ParticleEffect added = Effect(), painted = Effect();
    added.burst = painted.burst = 40;
    added.lifetimeMin = added.lifetimeMax = painted.lifetimeMin = painted.lifetimeMax = 0.3f;
    painted.blend = ParticleBlend::Alpha;
    // One burst of 40 a frame for 0.3 s, or about 18 frames, asks for some 720 particles at once,
    // more than the 500 places. The pool therefore stays full, while the 32 emitter slots are
    // enough for the bursts still alive.
    ParticleSystem particles({.particles = 500, .emitters = 32});
    const auto frame = [&](int i) {
        // Odd and even frames use different blends, so both sprite lists are in use.
        particles.Play(i % 2 ? added : painted, Vec3(float(i % 7), 0.0f, 0.0f));
        particles.Simulate(1.0f / 60.0f);
        particles.BuildSprites(Vec3(0.0f, 10.0f, -10.0f));
    };
    for (int i = 0; i < 60; ++i) {
        frame(i);
    }
    // Taken after 60 warm-up frames, when the lists have had time to reach their working size. A
    // list that had to grow later would move its storage and change the pointer.
    const ParticleSprite* additive = particles.additive().data();
    const ParticleSprite* alpha = particles.alpha().data();
    const size_t capacity = particles.capacity();
    for (int i = 60; i < 600; ++i) {
        frame(i);
    }
    EXPECT_EQ(particles.additive().data(), additive);
    EXPECT_EQ(particles.alpha().data(), alpha);
    EXPECT_EQ(particles.capacity(), capacity);
    EXPECT_GT(particles.dropped(), 0u) << "the pool was kept full";
}

TEST(ParticleSystemTest, EmitterSlotsAreReusedUnderANewId) {
    ParticleEffect once = Effect();
    once.burst = 1;
    once.lifetimeMin = once.lifetimeMax = 0.1f;
    ParticleEffect looping = Effect();
    looping.rate = 10.0f;
    looping.loop = true;
    // With a single slot, the second emitter can start only by taking over the first one's.
    ParticleSystem particles({.particles = 64, .emitters = 1});
    const EmitterId first = particles.Play(once, Vec3(0.0f));
    ASSERT_TRUE(first);
    EXPECT_FALSE(particles.Play(looping, Vec3(0.0f))) << "the one slot is held while its particle lives";
    // Twice the particle's lifetime: once it is dead, nothing holds the slot any more.
    particles.Simulate(0.2f);
    const EmitterId second = particles.Play(looping, Vec3(0.0f));
    ASSERT_TRUE(second);
    // The index is the same for both ids, so Stop and IsEmitting must tell them apart by more than
    // the index.
    EXPECT_EQ(second.index, first.index);
    particles.Stop(first); // stale: must leave the new emitter alone
    EXPECT_TRUE(particles.IsEmitting(second));
    particles.Stop(second);
    EXPECT_FALSE(particles.IsEmitting(second));
}

TEST(ParticleSystemTest, AFollowedEmitterRidesItsTargetAndEndsWithIt) {
    World world;
    GameObject& axe = world.CreateObject("Axe");
    ParticleEffect trail = Effect();
    trail.rate = 60.0f;
    trail.loop = true;
    // With no speed, particles stay where they were born, so their positions show where the
    // emitter was at each birth.
    trail.speedMin = trail.speedMax = 0.0f;
    ParticleSystem particles;
    const EmitterId id = particles.Follow(trail, axe.transform());
    // Moved after Follow and before the step, so the step covers the way from the origin to x = 5.
    axe.transform().SetPosition(Vec3(5.0f, 0.0f, 0.0f));
    particles.Simulate(0.1f);
    particles.BuildSprites(Vec3(0.0f));
    ASSERT_FALSE(particles.additive().empty());
    float furthest = 0.0f;
    for (const ParticleSprite& s : particles.additive()) {
        furthest = std::max(furthest, s.centerSize.x);
    }
    EXPECT_FLOAT_EQ(furthest, 5.0f) << "births of the step spread along the way up to where the target is";

    axe.SetActive(false); // handed back to its pool
    // Particles already born live for 10 s and outlast the next step, so an equal count means that
    // there were no births.
    const size_t live = particles.liveCount();
    particles.Simulate(0.1f);
    EXPECT_FALSE(particles.IsEmitting(id));
    EXPECT_EQ(particles.liveCount(), live) << "no births once the target has gone";
}

TEST(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    ParticleEffect effect = Effect();
    effect.burst = 20;
    effect.spread = 90.0f;
    effect.radius = 0.5f;
    // Each run builds its own system, so nothing but the seed can differ between runs. Speed,
    // spread and radius all leave room for chance.
    const auto run = [&](uint64_t seed) {
        ParticleSystem particles({.seed = seed});
        particles.Play(effect, Vec3(0.0f));
        particles.Simulate(0.25f);
        particles.BuildSprites(Vec3(0.0f));
        std::vector<Vec4> out;
        for (const ParticleSprite& s : particles.additive()) {
            out.push_back(s.centerSize);
        }
        return out;
    };
    // Compared exactly, without a tolerance: the same seed must give the same floats in the same
    // order.
    EXPECT_EQ(run(3), run(3));
    EXPECT_NE(run(3), run(4));
}

TEST(ParticleSystemTest, BirthsStayInsideTheConeAndMoveAsTheyWere) {
    ParticleEffect effect = Effect();
    effect.burst = 300;
    effect.direction = Vec3(0.0f, 0.0f, 1.0f);
    effect.spread = 30.0f;
    effect.speedMin = effect.speedMax = 2.0f;
    effect.gravity = 10.0f;
    ParticleSystem particles;
    particles.Play(effect, Vec3(0.0f), Yaw(90.0f)); // the cone turns with the emitter: now along +x
    // Must stay a single step, as the sum below depends on it: gravity first brings the fall speed
    // to 10 x 0.5 = 5, which then acts for the whole 0.5 s and gives a drop of 2.5. More and
    // smaller steps would give a shorter drop.
    particles.Simulate(0.5f);
    particles.BuildSprites(Vec3(0.0f));
    for (const ParticleSprite& s : particles.additive()) {
        const Vec3 p(s.centerSize);
        // Flight of 0.5 s at 2 units a second, gravity pulling down 10 x 0.5 x 0.5 (integrated in one step).
        const Vec3 launch = p + Vec3(0.0f, 10.0f * 0.5f * 0.5f, 0.0f);
        EXPECT_NEAR(glm::length(launch), 1.0f, 1e-4f);
        // The x of a unit vector is the cosine of its angle to +x, so within 30 degrees it is at
        // least 0.866.
        EXPECT_GE(glm::normalize(launch).x, std::cos(glm::radians(30.0f)) - 1e-4f);
    }
}

TEST(ParticleSystemTest, PaintedSpritesComeFarToNear) {
    ParticleEffect dust = Effect();
    dust.blend = ParticleBlend::Alpha;
    dust.burst = 1;
    ParticleSystem particles;
    // Played out of order, so the order of birth cannot pass for the sorted one.
    for (float z : {3.0f, 9.0f, 1.0f, 6.0f}) {
        particles.Play(dust, Vec3(0.0f, 0.0f, z));
    }
    // Seen from z = -1, a larger z is farther away, so the list must read 9, 6, 3, 1.
    particles.BuildSprites(Vec3(0.0f, 0.0f, -1.0f));
    ASSERT_EQ(particles.alpha().size(), 4u);
    EXPECT_TRUE(particles.additive().empty());
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_GT(particles.alpha()[i - 1].centerSize.z, particles.alpha()[i].centerSize.z);
    }
}

TEST(ParticleSystemTest, ColourAndSizeFollowTheirKeysOverLife) {
    ParticleEffect e = Effect();
    // A time between two keys blends them: 0.25 is half way from red at 0 to green at 0.5. For
    // size, 0.6 is half way from 0.2 to 1.0, which gives 2.
    e.color = {{0.0f, Vec4(1, 0, 0, 1)}, {0.5f, Vec4(0, 1, 0, 1)}, {1.0f, Vec4(0, 0, 1, 0)}};
    e.size = {{0.2f, 1.0f}, {1.0f, 3.0f}};
    EXPECT_EQ(e.ColorAt(0.0f), Vec4(1, 0, 0, 1));
    EXPECT_EQ(e.ColorAt(0.25f), Vec4(0.5f, 0.5f, 0, 1));
    EXPECT_EQ(e.ColorAt(1.0f), Vec4(0, 0, 1, 0));
    EXPECT_FLOAT_EQ(e.SizeAt(0.1f), 1.0f) << "before the first key: the first key";
    EXPECT_FLOAT_EQ(e.SizeAt(0.6f), 2.0f);
}

} // namespace
} // namespace engine
