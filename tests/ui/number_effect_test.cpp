/*
 * Checks the counter that runs a number up or down in a text. The fixture's steps of 0.1 s make
 * its progress predictable, and the audio hook is replaced by a tally of ticks, so the tests can
 * see when a sound would play.
 */
#include "platform/core/world.h"
#include "platform/ui/text.h"
#include "ui/number_effect.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

class NumberEffectTest : public ::testing::Test {
protected:
    engine::World world{engine::WorldDef{.fixedFrameTime = 0.1f}};
    engine::GameObject& go = world.CreateObject("Counter");
    engine::Text& text = go.AddComponent<engine::Text>();
    NumberEffect& counter = go.AddComponent<NumberEffect>();
    int ticks = 0;

    void SetUp() override {
        counter.value = &text;
        counter.audio = [this] { ++ticks; };
    }
};

TEST_F(NumberEffectTest, CountsUpInTwoSecondsWithGroupedDigits) {
    counter.Excute(1234.0f);
    // The speed covers the whole distance in two seconds: 1234 / 2 = 617, or 61.7 per step.
    EXPECT_FLOAT_EQ(counter.speed, 617.0f);
    world.Step();
    EXPECT_NEAR(counter.current, 61.7f, 0.01f);
    EXPECT_EQ(text.text, "62") << "shown rounded";
    world.Advance(1.0f);
    EXPECT_GT(counter.current, 600.0f);
    world.Advance(1.2f);
    EXPECT_FLOAT_EQ(counter.current, 1234.0f);
    EXPECT_EQ(text.text, "1,234");
    const int ticksWhenDone = ticks;
    // About 20 steps lead to the target. One fewer is accepted, as rounding may shift the last
    // one.
    EXPECT_GE(ticksWhenDone, 19);
    world.Step();
    EXPECT_EQ(ticks, ticksWhenDone) << "no tick once the target is reached";
}

TEST_F(NumberEffectTest, CountsDownAndJumps) {
    counter.Set(500.0f);
    EXPECT_EQ(text.text, "500");
    // With two arguments the count jumps to the first and runs to the second.
    counter.Excute(1000.0f, 0.0f);
    EXPECT_EQ(text.text, "1,000");
    world.Advance(2.05f);
    EXPECT_FLOAT_EQ(counter.current, 0.0f);
    EXPECT_EQ(text.text, "0");
}

TEST_F(NumberEffectTest, CountToTheShownValueRefreshesWithoutTicking) {
    counter.Set(95.0f);
    text.text = "stale";
    // A marker value: if Excute worked out a new speed for a distance of zero, the 5 would be
    // lost.
    counter.speed = 5.0f;
    counter.Excute(95.0f);
    EXPECT_EQ(text.text, "95");
    EXPECT_FLOAT_EQ(counter.speed, 5.0f);
    world.Advance(0.5f);
    EXPECT_EQ(ticks, 0);
}

TEST_F(NumberEffectTest, PausedGameHoldsTheCount) {
    counter.Excute(100.0f);
    // The count runs on scaled time, so a scale of 0 must hold both number and ticks.
    world.SetTimeScale(0.0f);
    world.Step();
    EXPECT_EQ(counter.current, 0.0f);
    EXPECT_EQ(ticks, 0);
}

} // namespace
} // namespace ui
