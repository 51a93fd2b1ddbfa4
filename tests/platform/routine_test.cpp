/*
 * Checks when a component's coroutines run, wait and stop. Runner's routines write to a log, and
 * the tests start them by name, step a world with a 0.1 s frame and compare the log. Starting a
 * routine runs its body straight away up to the first wait; later parts run as the world steps.
 * Stopping by name, deactivating the object and destroying it all end a routine, while disabling
 * the component does not.
 */
#include "platform/core/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

struct Runner : Component {
    std::vector<std::string> log;

    // tag is taken by value so that the coroutine frame owns a copy. A reference to the caller's
    // temporary string would dangle once the routine has been suspended.
    Routine Ticks(std::string tag, float every, int count) {
        for (int i = 0; i < count; ++i) {
            co_await Wait(every);
            log.push_back(tag + std::to_string(i));
        }
    }
    Routine Frames() {
        log.push_back("f0");
        co_await NextFrame();
        log.push_back("f1");
        co_await EndOfFrame();
        log.push_back("eof");
    }
    Routine StopsItself() {
        log.push_back("before");
        // This runs while StartRoutine is still executing the body, so the name must be registered
        // by then, or the stop would miss. The body carries on to the next co_await and is not
        // resumed from there.
        StopRoutine("self");
        co_await NextFrame();
        log.push_back("never");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    World world{WorldDef{.fixedFrameTime = 0.1f}};
    GameObject& go = world.CreateObject("runner");
    Runner& r = go.AddComponent<Runner>();
};

TEST_F(RoutineTest, RunsAtOnceToTheFirstWaitThenOnScaledTime) {
    r.StartRoutine("ticks", r.Ticks("t", 0.25f, 3));
    EXPECT_TRUE(r.IsRoutineRunning("ticks"));
    world.Step(); // 0.1
    world.Step(); // 0.2
    EXPECT_TRUE(r.log.empty());
    // The 0.25 s wait ends between the second and third steps, so the routine resumes at 0.3.
    world.Step(); // 0.3
    EXPECT_EQ(r.log, (std::vector<std::string>{"t0"}));
    world.Advance(1.0f);
    EXPECT_EQ(r.log.size(), 3u);
    EXPECT_FALSE(r.IsRoutineRunning("ticks"));
}

TEST_F(RoutineTest, TimeScaleZeroFreezesWaits) {
    // The wait is shorter than one step, so a single step of unfrozen time would be enough to log
    // it.
    r.StartRoutine("ticks", r.Ticks("t", 0.05f, 1));
    world.SetTimeScale(0.0f);
    for (int i = 0; i < 10; ++i) {
        world.Step();
    }
    EXPECT_TRUE(r.log.empty());
    world.SetTimeScale(1.0f);
    world.Step();
    EXPECT_EQ(r.log.size(), 1u);
}

TEST_F(RoutineTest, WaitOfZeroLastsUntilTheNextFrame) {
    r.StartRoutine("zero", r.Ticks("z", 0.0f, 1));
    EXPECT_TRUE(r.log.empty());
    world.Step();
    EXPECT_EQ(r.log.size(), 1u);
}

TEST_F(RoutineTest, NextFrameAndEndOfFrame) {
    r.StartRoutine("frames", r.Frames());
    EXPECT_EQ(r.log, (std::vector<std::string>{"f0"}));
    world.Step();
    EXPECT_EQ(r.log, (std::vector<std::string>{"f0", "f1", "eof"}));
}

TEST_F(RoutineTest, StoppedByNameByDeactivationAndByDestroyButNotByDisable) {
    r.StartRoutine("a", r.Ticks("a", 0.1f, 100));
    r.StartRoutine("b", r.Ticks("b", 0.1f, 100));
    r.StopRoutine("a");
    EXPECT_FALSE(r.IsRoutineRunning("a"));
    EXPECT_TRUE(r.IsRoutineRunning("b"));

    r.SetEnabled(false);
    world.Step();
    EXPECT_EQ(r.log, (std::vector<std::string>{"b0"}));
    r.SetEnabled(true);

    go.SetActive(false);
    EXPECT_FALSE(r.IsRoutineRunning("b"));
    go.SetActive(true);
    // Reactivating does not bring the routine back: the log still holds just b0 after this step.
    world.Step();
    EXPECT_EQ(r.log.size(), 1u);

    r.StartRoutine("c", r.Ticks("c", 0.1f, 100));
    world.Destroy(go);
    // No step follows Destroy, so the routines have to be gone as soon as it returns.
    EXPECT_EQ(world.routines().size(), 0u);
}

// However a component's earlier routine ended, hiding the object still stops the one it runs now.
TEST_F(RoutineTest, DeactivationStopsTheRoutineLeftAfterOthersEnded) {
    for (const char* ending : {"finished", "stopped", "stopped itself"}) {
        SCOPED_TRACE(ending);
        const std::string how = ending;
        if (how == "finished") {
            r.StartRoutine("first", r.Ticks("t", 0.1f, 1));
            // Two steps of 0.1 s give the single 0.1 s wait time to end and the routine to finish.
            world.Step();
            world.Step();
        } else if (how == "stopped") {
            r.StartRoutine("first", r.Ticks("t", 0.1f, 100));
            r.StopRoutine("first");
        } else {
            r.StartRoutine("self", r.StopsItself());
            world.Step();
        }
        ASSERT_FALSE(r.IsRoutineRunning("first"));
        r.StartRoutine("left", r.Ticks("l", 0.1f, 100));
        go.SetActive(false);
        EXPECT_FALSE(r.IsRoutineRunning("left"));
        // Needed for the next round, as a routine does not start on an inactive object.
        go.SetActive(true);
    }
}

TEST_F(RoutineTest, RoutineMayStopItself) {
    r.StartRoutine("self", r.StopsItself());
    world.Step();
    EXPECT_EQ(r.log, (std::vector<std::string>{"before"}));
    EXPECT_EQ(world.routines().size(), 0u);
}

TEST_F(RoutineTest, NotStartedOnAnInactiveObject) {
    go.SetActive(false);
    r.StartRoutine("ticks", r.Ticks("t", 0.1f, 1));
    EXPECT_FALSE(r.IsRoutineRunning("ticks"));
}

} // namespace
} // namespace engine
