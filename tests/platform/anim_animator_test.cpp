/*
 * Runs an Animator on a small JSON controller and checks its states, fades, parameters, events and
 * hooks frame by frame. The fixture builds one object holding a recorder, a driver and the
 * animator, then runs a first frame so that tests start inside the default states. Recorder and
 * ProbeBehaviour write to one shared log through g_log, and the tests compare its entries or count
 * them. Time moves only when a test steps or advances the world. The controller tests at the end
 * parse JSON without a world.
 */
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// A: looping walk with a mid-loop event; B: a short one-shot with an entry event and a hook; C: a pose.
constexpr const char* kController = R"({
  "name": "probe",
  "parameters": [
    { "name": "b", "type": "bool" },
    { "name": "f", "type": "float" },
    { "name": "go", "type": "trigger" },
    { "name": "other", "type": "trigger" },
    { "name": "mult", "type": "float", "default": 1 }
  ],
  "layers": [
    {
      "name": "Base", "default": "A",
      "states": [
        { "name": "A", "length": 1.0, "loop": true, "speedParameter": "mult", "events": [ { "time": 0.5, "name": "Step" } ] },
        { "name": "B", "length": 0.5, "behaviours": [ "Probe" ],
          "events": [ { "time": 0.0, "name": "Hit" }, { "time": 0.5, "name": "Mid" } ] },
        { "name": "C", "length": 1.0 }
      ],
      "transitions": [
        { "from": "A", "to": "B", "duration": 0.2, "conditions": [ { "parameter": "go", "mode": "trigger" } ] },
        { "from": "B", "to": "C", "exitTime": 1.0 },
        { "from": "C", "to": "A", "conditions": [ { "parameter": "b", "mode": "if" }, { "parameter": "f", "mode": "greater", "threshold": 0.5 } ] }
      ]
    },
    { "name": "Upper", "weight": 0, "default": "U",
      "states": [ { "name": "U", "length": 0.25, "loop": true, "events": [ { "time": 0.0, "name": "UpperTick" } ] } ] }
  ]
})";

// Points at the running fixture's log, because the engine creates the component and the hook and
// they have no other way to reach it. SetUp sets it before the first step, and TearDown clears it
// before the log is destroyed.
std::vector<std::string>* g_log = nullptr;

// Records animation events and hooks with the frame and phase they arrived in.
struct Recorder : Component {
    // Animation events arrive here as messages by name, so the recorder has to sit on the
    // animator's own object. An entry such as "Hit@12" joins the event and the frame number, which
    // lets a test tell a same-frame event from a late one.
    bool OnMessage(std::string_view name, const std::any&) override {
        g_log->push_back(std::string(name) + "@" + std::to_string(Time::frameCount()));
        return true;
    }
};

struct ProbeBehaviour : StateBehaviour {
    void OnStateEnter(Animator& animator, int layer) override {
        // A hook run outside the animation phase gets a suffix on its entry, so a test that
        // compares the whole string fails.
        const bool animatePhase = animator.gameObject().world().phase() == Phase::Animate;
        g_log->push_back("enter:" + std::string(animator.GetCurrentState(layer).name) + "@" +
                         std::to_string(Time::frameCount()) + (animatePhase ? "" : "(wrong phase)"));
    }
};

// Plays a state from Update, as game code does.
struct Driver : Component {
    Animator* animator = nullptr;
    std::string state;
    float fade = 0.0f;
    // The request is cleared once used, so one assignment gives one fade; left set, it would
    // restart the state each frame.
    void Update() override {
        if (!state.empty()) {
            animator->CrossFade(state, fade, 0);
            state.clear();
        }
    }
};

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log = &log;
        // The controller refers to its hook only by the name "Probe"; this ties that name to a
        // factory making the object.
        Animator::RegisterBehaviour("Probe", [] { return std::make_unique<ProbeBehaviour>(); });
        GameObject& go = world.CreateObject("Hero");
        go.AddComponent<Recorder>();
        driver = &go.AddComponent<Driver>();
        animator = &go.AddComponent<Animator>();
        animator->SetController(AnimatorController::Parse(kController, "probe"));
        driver->animator = animator;
        world.Step(); // default states entered, nothing of interest logged
        log.clear();
    }
    void TearDown() override { g_log = nullptr; }

    // Frames of 0.05 s make the controller's times whole numbers of steps: a 0.2 s fade takes 4
    // and the 0.5 s state B takes 10.
    World world{WorldDef{.fixedFrameTime = 0.05f}};
    std::vector<std::string> log;
    Animator* animator = nullptr;
    Driver* driver = nullptr;
};

TEST_F(AnimatorTest, CrossFadeBlendsLinearlyAndKeepsThePreviousStateRunning) {
    // Read rather than assumed, because the frame in SetUp may already have moved A.
    const float aBefore = animator->GetCurrentState(0).normalizedTime;
    animator->CrossFade("B", 0.2f, 0);
    AnimatorStateInfo s = animator->GetCurrentState(0);
    EXPECT_EQ(s.name, "B");
    EXPECT_EQ(s.previousName, "A");
    EXPECT_FLOAT_EQ(s.blend, 0.0f);

    world.Step();
    s = animator->GetCurrentState(0);
    // One frame of 0.05 s into a 0.2 s fade is 0.05 / 0.2 = 0.25.
    EXPECT_NEAR(s.blend, 0.25f, 1e-4f);
    EXPECT_NEAR(s.normalizedTime, 0.1f, 1e-4f); // 0.05 s of a 0.5 s state
    // A is 1 s long and its speed parameter defaults to 1, so the same frame moves it by 0.05
    // where B moves by 0.1. The outgoing state keeps its own pace during the fade.
    EXPECT_NEAR(s.previousNormalizedTime, aBefore + 0.05f, 1e-4f);

    world.Step();
    world.Step();
    // Three frames: 0.15 / 0.2 = 0.75. The fourth completes the fade.
    EXPECT_NEAR(animator->GetCurrentState(0).blend, 0.75f, 1e-4f);
    world.Step();
    s = animator->GetCurrentState(0);
    EXPECT_FALSE(s.inTransition());
    EXPECT_FLOAT_EQ(s.blend, 1.0f);

    // Fading into the state already shown restarts it and fades from its old pose.
    animator->CrossFade("B", 0.1f, 0);
    s = animator->GetCurrentState(0);
    EXPECT_EQ(s.previousName, "B");
    // B has run four frames, 0.2 s of its 0.5 s, which is 0.4. That old position becomes the
    // previous state while the new pass starts from 0.
    EXPECT_NEAR(s.previousNormalizedTime, 0.4f, 1e-4f);
    EXPECT_FLOAT_EQ(s.normalizedTime, 0.0f);

    // Play cancels a fade.
    animator->Play("C", 0, 0.5f);
    s = animator->GetCurrentState(0);
    EXPECT_FALSE(s.inTransition());
    EXPECT_FLOAT_EQ(s.normalizedTime, 0.5f);
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatUsesItOnly) {
    animator->SetTrigger("other"); // tested by no transition: stays set
    animator->SetTrigger("go");
    world.Step();
    EXPECT_EQ(animator->GetCurrentState(0).name, "B");
    EXPECT_EQ(animator->GetCurrentState(0).previousName, "A");
    // GetBool also reads triggers: the transition from A to B has used up "go", while "other"
    // stays set until it is reset by hand.
    EXPECT_FALSE(animator->GetBool("go"));
    EXPECT_TRUE(animator->GetBool("other"));
    animator->ResetTrigger("other");
    EXPECT_FALSE(animator->GetBool("other"));
}

TEST_F(AnimatorTest, ExitTimeAndConditionTransitions) {
    animator->Play("B", 0);
    // B is 0.5 s long and leaves at its end: 10 frames of 0.05 s.
    for (int i = 0; i < 9; ++i) {
        world.Step();
    }
    // Nine frames are 0.45 s, or 0.9 of B, still short of the exit time of 1.0. The tenth reaches
    // it.
    EXPECT_EQ(animator->GetCurrentState(0).name, "B");
    world.Step();
    EXPECT_EQ(animator->GetCurrentState(0).name, "C");

    // C -> A needs both conditions.
    animator->SetBool("b", true);
    // The "greater" mode is strict: 0.5 against a threshold of 0.5 fails even though "b" already
    // holds. This transition has no exit time, so once 0.6 passes, C is left long before its 1 s
    // is over.
    animator->SetFloat("f", 0.5f); // not greater
    world.Step();
    EXPECT_EQ(animator->GetCurrentState(0).name, "C");
    animator->SetFloat("f", 0.6f);
    world.Step();
    EXPECT_EQ(animator->GetCurrentState(0).name, "A");
}

TEST_F(AnimatorTest, HooksAndEntryEventsFireInTheAnimationPhaseOfTheEnteringFrame) {
    // The driver starts the state from its Update inside the step, unlike the tests that call the
    // animator between steps.
    driver->state = "B";
    world.Step();
    const std::string frame = std::to_string(Time::frameCount());
    // Entered during Update: the hook and the event at time 0 come in the same frame, hook first.
    EXPECT_EQ(log, (std::vector<std::string>{"enter:B@" + frame, "Hit@" + frame}));
    // A state entered during Update still stands at 0 when that frame ends. One started between
    // steps has already moved by a frame after the next step, as the 0.1 in the cross-fade test
    // shows.
    EXPECT_FLOAT_EQ(animator->GetCurrentState(0).normalizedTime, 0.0f);

    // Entered by a transition: the hook fires, and re-entering fires the entry event again.
    log.clear();
    // Back to A first, because "go" is tested only on the transition from A. A has no hook and its
    // event lies at its middle, so the two entries expected below both come from entering B.
    animator->Play("A", 0);
    animator->SetTrigger("go");
    world.Step();
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].rfind("enter:B@", 0), 0u);
    EXPECT_EQ(log[1].rfind("Hit@", 0), 0u);
}

TEST_F(AnimatorTest, EventsFireOncePerPassAndFollowTheSpeedParameter) {
    struct Case {
        float mult;
        float seconds;
        int steps;
    };
    // A loops every second with an event at its middle; at double speed it passes twice as often.
    for (const Case c : {Case{1.0f, 2.6f, 3}, Case{2.0f, 2.6f, 5}, Case{0.0f, 2.0f, 0}}) {
        SCOPED_TRACE(c.mult);
        // Restarts A at 0, so the position reached in the previous case does not shift the count.
        animator->Play("A", 0);
        animator->SetFloat("mult", c.mult);
        log.clear();
        world.Advance(c.seconds);
        EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("Step@", 0) == 0; }),
                  c.steps);
    }
    // One-shot B: its mid event fires once even though the state holds its last pose afterwards.
    animator->Play("B", 0);
    // B leaves for C at its end; with "b" false, C cannot go on to A. The speed of 0 left by the
    // last case does not matter, as B names no speed parameter.
    animator->SetBool("b", false);
    log.clear();
    world.Advance(1.0f);
    // Event times are fractions of the state's length: 0.5 of B's 0.5 s is 0.25 s, the fifth
    // frame. Advancing 1 s runs 20 frames, so the fifth lies 15 before the current one.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Mid@" + std::to_string(Time::frameCount() - 15)), 1);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("Mid@", 0) == 0; }), 1);
}

TEST_F(AnimatorTest, LayerAtWeightZeroDeliversNoEvents) {
    auto upperTicks = [&] {
        return std::count_if(log.begin(), log.end(),
                             [](const std::string& s) { return s.rfind("UpperTick@", 0) == 0; });
    };
    // Two full loops of U pass here, so its event would have been due if weight 0 did not hold it
    // back.
    world.Advance(0.5f);
    EXPECT_EQ(upperTicks(), 0);
    animator->SetLayerWeight(1, 1.0f);
    world.Advance(0.5f); // U loops every 0.25 s
    // The log is not cleared in between; as the first half gave 0, both ticks belong to the time
    // after the weight was raised. Ten frames cover two loops, each with one start.
    EXPECT_EQ(upperTicks(), 2);
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsStill) {
    animator->Play("B", 0);
    // Play has already switched the state, but its hook and its entry event have not run yet.
    // Disabling now shows that both are held back along with the state's time.
    animator->SetEnabled(false);
    world.Advance(1.0f);
    EXPECT_EQ(animator->GetCurrentState(0).name, "B");
    EXPECT_FLOAT_EQ(animator->GetCurrentState(0).normalizedTime, 0.0f);
    EXPECT_TRUE(log.empty()); // the hook waits until the animator runs again
    animator->SetEnabled(true);
    world.Step();
    // The hook leads the log, ahead of the entry event, just as when the animator was never
    // disabled.
    EXPECT_EQ(log.front().rfind("enter:B@", 0), 0u);
}

TEST_F(AnimatorTest, UnknownNamesAreLoggedOnceAndChangeNothing) {
    std::vector<std::string> lines;
    Log::SetQuiet(true);
    // The observer still receives lines while the log is quiet, so the expected errors can be
    // checked without cluttering the test output.
    Log::SetObserver([&](std::string_view l) { lines.emplace_back(l); });
    animator->SetBool("Nope", true);
    animator->SetBool("Nope", true);
    animator->SetFloat("b", 1.0f); // a bool, not a float
    animator->Play("Nowhere", 0);
    animator->CrossFade("A", 0.1f, 7);
    EXPECT_FALSE(animator->GetBool("Nope"));
    EXPECT_FALSE(animator->SetController("no_such_controller"));
    // The observer holds a reference to the local vector, so it is removed before the first
    // ASSERT. A failing ASSERT returns from the test and would leave it pointing at a destroyed
    // vector.
    Log::SetObserver({});
    Log::SetQuiet(false);

    // Seven calls above use a bad name, type or layer, yet six lines are expected: a repeated
    // mistake must not log again.
    ASSERT_EQ(lines.size(), 6u);
    const char* expected[] = {"\"Nope\"", "\"b\" is a bool", "\"Nowhere\"", "no layer 7", "no_such_controller"};
    for (const char* e : expected) {
        SCOPED_TRACE(e);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(e) != l.npos; }));
    }
    // The message names the object too, so a wrong name can be traced to its animator.
    EXPECT_NE(lines[0].find("'Hero'"), std::string::npos);
    EXPECT_EQ(animator->GetCurrentState(0).name, "A"); // still running the probe controller
}

// A parameter set by name after the controller changed goes to the new controller's parameter of that name,
// wherever it sits among the others.
TEST_F(AnimatorTest, ParametersFollowTheirNamesAcrossControllers) {
    animator->SetFloat("f", 0.25f);
    animator->SetFloat("mult", 2.0f);
    // In the new list "mult" moves from index 4 to 0 while "f" stays at 1. An index remembered
    // from the old controller would point past the end for "mult".
    animator->SetController(AnimatorController::Parse(
        R"({"parameters": [{"name": "mult", "type": "float"}, {"name": "f", "type": "float"}], "layers": []})",
        "swapped"));
    animator->SetFloat("f", 0.75f);
    EXPECT_FLOAT_EQ(animator->GetFloat("f"), 0.75f);
    // Neither the 2 set above nor the old controller's default of 1 carries over.
    EXPECT_FLOAT_EQ(animator->GetFloat("mult"), 0.0f) << "a fresh controller starts from its defaults";
    animator->SetFloat("mult", 3.0f);
    animator->SetFloat("f", 0.5f);
    EXPECT_FLOAT_EQ(animator->GetFloat("mult"), 3.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat("f"), 0.5f);
}

TEST(AnimatorControllerTest, BadDataIsDroppedWithALogLine) {
    std::vector<std::string> lines;
    Log::SetQuiet(true);
    Log::SetObserver([&](std::string_view l) { lines.emplace_back(l); });
    auto c = AnimatorController::Parse(R"({"parameters": [{"name": "x", "type": "float"}],
        "layers": [{"states": [{"name": "S", "length": -1}, {"name": "T"}],
                    "transitions": [{"from": "S", "to": "Missing", "exitTime": 1},
                                    {"from": "S", "to": "T", "conditions": [{"parameter": "x", "mode": "if"}]},
                                    {"from": "T", "to": "S", "exitTime": 1}]}]})",
                                       "inline");
    auto broken = AnimatorController::Parse("{ not json", "broken");
    Log::SetObserver({});
    Log::SetQuiet(false);

    ASSERT_TRUE(c);
    EXPECT_FALSE(broken);
    // The negative length is replaced by 1 s and the state is kept; dropping it would shift the
    // indices that transitions use.
    EXPECT_FLOAT_EQ(c->layers[0].states[0].length, 1.0f);
    ASSERT_EQ(c->layers[0].transitions.size(), 1u); // only T -> S survives
    // Targets are stored as indices into the layer's states, and S is the first.
    EXPECT_EQ(c->layers[0].transitions[0].to, 0);
    // One line each for the negative length, the unknown target state, the "if" test on a float
    // and the text that is not JSON. T's missing length is no error.
    EXPECT_EQ(lines.size(), 4u);
    for (const std::string& l : lines) {
        EXPECT_TRUE(l.find("inline") != l.npos || l.find("broken") != l.npos) << l;
    }
}

TEST(AnimatorControllerTest, ParametersAreFoundByTheirWholeNameAndASecondOfTheSameNameIsDropped) {
    Log::SetQuiet(true);
    auto c = AnimatorController::Parse(R"({"parameters": [{"name": "Speed", "type": "float"},
        {"name": "Spee", "type": "bool"}, {"name": "Speed", "type": "int"}], "layers": []})",
                                       "inline");
    Log::SetQuiet(false);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->FindParameter("Speed"), 0);
    // The first "Speed" wins and the later int is dropped, so "Spee" keeps index 1. "Spee" and
    // "Speeds" are a shorter and a longer neighbour that a prefix comparison would confuse with
    // it.
    ASSERT_EQ(c->parameters.size(), 2u);
    EXPECT_EQ(c->FindParameter("Spee"), 1);
    EXPECT_EQ(c->FindParameter("Speeds"), -1);
    EXPECT_EQ(c->FindParameter(""), -1);
}

} // namespace
} // namespace engine
