/*
 * Checks when delayed and repeating calls scheduled on a component run. Calls are made by the
 * world during its steps, after the updates, and are counted in scaled game time. They belong to
 * the component that scheduled them and end with it, but not with its being disabled.
 */
#include "platform/core/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

struct Caller : Component {
    std::vector<std::string> log;
    std::function<void(Caller&)> onUpdate;
    void Update() override {
        // Calling an empty std::function throws, and most tests here set none.
        if (onUpdate) {
            onUpdate(*this);
        }
    }
};

class InvokeTest : public ::testing::Test {
protected:
    // One plain Step is 0.1 s, so Advance(3.0f) is about 30 frames.
    World world{WorldDef{.fixedFrameTime = 0.1f}};
    GameObject& go = world.CreateObject("caller");
    Caller& c = go.AddComponent<Caller>();
    void Note(std::string s) { c.log.push_back(std::move(s)); }
};

TEST_F(InvokeTest, DelayZeroRunsInTheSameFrameAfterUpdate) {
    int frame = 0;
    c.onUpdate = [&](Caller& self) {
        if (frame++ == 0) {
            // Scheduled before "update" is noted yet logged after it, so a delay of zero does not
            // run the call on the spot.
            self.Invoke("now", 0.0f, [&] { Note("now@" + std::to_string(Time::frameCount())); });
            Note("update");
        }
    };
    world.Step();
    EXPECT_EQ(c.log, (std::vector<std::string>{"update", "now@1"}));
}

TEST_F(InvokeTest, RepeatingRunsAtOnceThenEveryPeriodUntilCancelled) {
    int calls = 0;
    c.InvokeRepeating("tick", 0.0f, 1.0f, [&] { ++calls; });
    world.Step();
    EXPECT_EQ(calls, 1);
    // Calls fall due 1, 2 and 3 s after the first, which makes four in total.
    world.Advance(3.0f);
    EXPECT_EQ(calls, 4);
    EXPECT_TRUE(c.IsInvoking("tick"));
    c.CancelInvoke("tick");
    EXPECT_FALSE(c.IsInvoking("tick"));
    world.Advance(3.0f);
    EXPECT_EQ(calls, 4);
}

TEST_F(InvokeTest, LongFramesCatchUpOneCallPerPeriod) {
    int calls = 0;
    c.InvokeRepeating("tick", 0.0f, 0.1f, [&] { ++calls; });
    world.Step(0.3f);
    EXPECT_EQ(calls, 4); // at 0, 0.1, 0.2 and 0.3
}

TEST_F(InvokeTest, TimeScaleZeroHoldsInvocations) {
    int calls = 0;
    c.Invoke("later", 0.5f, [&] { ++calls; });
    world.SetTimeScale(0.0f);
    // Twenty frames would be 2 s at normal scale, well past the 0.5 s delay.
    for (int i = 0; i < 20; ++i) {
        world.Step();
    }
    EXPECT_EQ(calls, 0);
    world.SetTimeScale(1.0f);
    world.Advance(0.5f);
    EXPECT_EQ(calls, 1);
}

TEST_F(InvokeTest, SurviveDisableAndDeactivationEndWithDestroy) {
    int calls = 0;
    c.InvokeRepeating("tick", 0.1f, 0.1f, [&] { ++calls; });
    c.SetEnabled(false);
    go.SetActive(false);
    world.Advance(0.3f);
    EXPECT_EQ(calls, 3);
    world.Destroy(go);
    // Read straight after Destroy, with no step in between.
    EXPECT_EQ(world.invocations().size(), 0u);
}

TEST_F(InvokeTest, DueCallsRunInDueOrderThenSchedulingOrder) {
    c.Invoke("b", 0.2f, [&] { Note("b"); });
    c.Invoke("a", 0.1f, [&] { Note("a"); });
    c.Invoke("c", 0.2f, [&] { Note("c"); });
    // One long frame makes all three due together; "b" and "c" share a due time, so the earlier
    // scheduled goes first.
    world.Step(0.3f);
    EXPECT_EQ(c.log, (std::vector<std::string>{"a", "b", "c"}));
}

// Both calls are due in the same pass, so the cancel has to reach one that is already waiting its
// turn.
TEST_F(InvokeTest, CancelFromInsideACall) {
    c.Invoke("first", 0.0f, [&] {
        Note("first");
        c.CancelInvoke("second");
    });
    c.Invoke("second", 0.0f, [&] { Note("second"); });
    world.Step();
    EXPECT_EQ(c.log, (std::vector<std::string>{"first"}));
}

} // namespace
} // namespace engine
