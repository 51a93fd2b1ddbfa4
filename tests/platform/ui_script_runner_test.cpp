/*
 * Plays small UI scripts against the fixture's menu and checks what they caused. Play parses the
 * source, hands the steps to a runner and alternates the runner's turn with a world frame until
 * the script is done or has failed. The tests then compare clicks, touches, hook calls and elapsed
 * time, and the failure text that Play keeps.
 */
#include "ui_fixture.h"

#include "platform/ui/ui_script_runner.h"

#include <filesystem>

namespace engine {
namespace {

class UiScriptRunnerTest : public UiFixture {
protected:
    using Status = UiScriptRunner::Status;

    // Plays the script to its end (or a frame cap), calling `eachFrame` after every frame.
    template <class EachFrame> Status Play(const std::string& source, EachFrame eachFrame, UiScriptHooks hooks = {}) {
        ParsedScript parsed = ParseUiScript(source, "t.txt");
        // An ASSERT cannot be used in a function that returns a value, so a parse error is
        // recorded and the run goes on.
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        UiScriptRunner runner(world, std::move(parsed.steps), std::move(hooks));
        // The cap ends a script that never finishes; the result is then Running, which matches
        // neither Done nor Failed.
        for (int frame = 0; frame < 10000; ++frame) {
            // The runner goes before the frame so that the input it makes is there for that frame
            // to handle. Its failure text is copied out because the runner dies with this call.
            if (const Status status = runner.BeforeFrame(); status != Status::Running) {
                failure = runner.failure();
                return status;
            }
            world.Step();
            eachFrame();
        }
        return Status::Running;
    }
    // Passes no hooks, so a cheat step fails in such a run.
    Status Play(const std::string& source) {
        return Play(source, [] {});
    }

    // Failure text of the last script that ended; a run stopped by the frame cap leaves the older
    // text in place.
    std::string failure;
};

TEST_F(UiScriptRunnerTest, StepsActThroughTheInputPathsOfAPlayer) {
    std::string ended;
    name->onEndEdit.push_back([&](const std::string& t) { ended = t; });
    std::vector<Pointer> fingers;               // every finger the touchscreen reported
    const Status status = Play("tap Play now\n" // by the text it shows
                               "tap Shop\n"     // by its object name
                               "tap Name\n"     // a text field takes the focus
                               "type 玩家 1\n"
                               "key Return\n"
                               "drag Help 100 -50\n"
                               "expect visible Play now\n"
                               "expect hidden Dialog\n"
                               "key Escape\n",
                               [&] {
                                   // Copied every frame, so one finger appears once for each frame
                                   // it was reported in, with its phase at that time.
                                   const auto& t = input.touchscreen().touches();
                                   fingers.insert(fingers.end(), t.begin(), t.end());
                               });
    EXPECT_EQ(status, Status::Done) << failure;
    // A drag that starts on a button presses it, as a finger going down there does.
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play", "Shop", "Help", "Back"}));
    EXPECT_EQ(ended, "玩家 1");
    ASSERT_FALSE(fingers.empty());
    // The drag's finger went down on Help and came up 100 right and 50 down (a canvas unit is a pixel here).
    const Vec2 help = Pixels(*this->help);
    // The position tells the drag's finger from those of the taps on Play, Shop and Name, which
    // went down elsewhere.
    const auto down = std::find_if(fingers.begin(), fingers.end(), [&](const Pointer& p) {
        return p.phase == PointerPhase::Began && glm::distance(p.position, help) < 0.01f;
    });
    ASSERT_NE(down, fingers.end());
    // Searching from `down` onwards keeps an earlier finger with the same id from matching.
    const auto up = std::find_if(down, fingers.end(),
                                 [&](const Pointer& p) { return p.id == down->id && p.phase == PointerPhase::Ended; });
    ASSERT_NE(up, fingers.end());
    // Help is at (940, 360), so the finger must lift at (1040, 310); y grows upwards.
    EXPECT_NEAR(up->position.x, help.x + 100.0f, 0.01f);
    EXPECT_NEAR(up->position.y, help.y - 50.0f, 0.01f);
}

TEST_F(UiScriptRunnerTest, AFailingStepNamesItsLineAndWhatWasSeen) {
    struct Case {
        const char* script;
        const char* failure;
        double atLeast; ///< unscaled seconds the step waited
    };
    for (const Case c : {
             Case{"wait 0.2\ntap Nowhere\n",
                  "t.txt:2: tap Nowhere: nothing on screen is named or shows 'Nowhere' (on screen: 'Back', 'Play', "
                  "'Shop', 'Quit', 'Help', 'Name')",
                  0.0},
             Case{"tap Yes\n", "t.txt:1: tap Yes: nothing on screen is named or shows 'Yes'", 0.0},
             Case{"type hello\n", "t.txt:1: type hello: no text field has the focus (tap one first)", 0.0},
             Case{"expect visible Dialog\n", "t.txt:1: expect visible Dialog: after 10 s nothing on screen", 10.0},
             Case{"expect hidden Play now\n", "t.txt:1: expect hidden Play now: after 10 s 'Label' is still on screen",
                  10.0},
             Case{"expect scene Menu\n", "t.txt:1: expect scene Menu: after 10 s the scene is", 10.0},
         }) {
        SCOPED_TRACE(c.script);
        // The cases share one world whose clock keeps running, so each measures from its own
        // start.
        const double start = world.realTime();
        EXPECT_EQ(Play(c.script), Status::Failed);
        // Finding the text at position 0 makes this a prefix check, so a case may leave out the
        // end of a message, such as the list of what is on screen.
        EXPECT_EQ(failure.rfind(c.failure, 0), 0u) << failure;
        EXPECT_GE(world.realTime() - start, c.atLeast - 1e-6);
        // The half second of slack also covers the first case, which waits 0.2 s before its tap
        // fails at once.
        EXPECT_LT(world.realTime() - start, c.atLeast + 0.5);
    }
}

TEST_F(UiScriptRunnerTest, CheatsGoToTheGameInOrderAndItsRefusalFailsTheStep) {
    std::vector<std::string> calls;
    UiScriptHooks hooks;
    // An empty answer accepts the command; any other text is the refusal and ends up in the step's
    // failure.
    hooks.cheat = [&](const std::string& command) {
        calls.push_back(command);
        return command == "rage" ? std::string("the fighter rages already") : std::string();
    };
    EXPECT_EQ(Play(
                  "cheat energy 100\ncheat rage\ncheat kill\n", [] {}, hooks),
              Status::Failed);
    // "kill" is absent because the script stops at the refused step.
    EXPECT_EQ(calls, (std::vector<std::string>{"energy 100", "rage"}));
    EXPECT_EQ(failure, "t.txt:2: cheat rage: the fighter rages already");
    EXPECT_EQ(Play("cheat kill\n"), Status::Failed);
    EXPECT_EQ(failure, "t.txt:1: cheat kill: this run takes no cheats");
}

TEST_F(UiScriptRunnerTest, ExpectWaitsForTheConditionAndTimeCountsWhilePaused) {
    world.SetTimeScale(0.0f); // a paused match
    int frames = 0;
    const Status status = Play("tap Shop\nexpect visible Yes\nwait 1\n", [&] {
        // Yes appears only at the 30th frame, so the expect step has to keep waiting over many
        // frames before it passes.
        if (++frames == 30) {
            dialog->Open();
        }
    });
    EXPECT_EQ(status, Status::Done) << failure;
    // With the time scale at 0 only unscaled time moves on, so `wait 1` must be counted in that.
    EXPECT_GT(world.realTime(), 1.0);
}

TEST_F(UiScriptRunnerTest, AScreenshotIsTheNextFramesPictureAndNeverReplacesWhatIsNotAFile) {
    std::vector<std::string> calls;
    UiScriptHooks hooks;
    // Both hooks log the frame count, which shows that one frame runs between the request at 0 and
    // the write at 1.
    hooks.requestCapture = [&] { calls.push_back("capture at " + std::to_string(world.frameCount())); };
    hooks.writeCapture = [&](const std::string& file) {
        calls.push_back("write " + file + " at " + std::to_string(world.frameCount()));
        return std::string();
    };
    EXPECT_EQ(Play(
                  "screenshot shot.png\n", [] {}, hooks),
              Status::Done)
        << failure;
    EXPECT_EQ(calls, (std::vector<std::string>{"capture at 0", "write shot.png at 1"}));

    // The folder's name ends in .png because the parser turns down other endings before a step
    // could run.
    const std::string folder = ::testing::TempDir() + "ui-script-shot.png";
    std::filesystem::create_directories(folder);
    calls.clear();
    EXPECT_EQ(Play(
                  "screenshot " + folder + "\n", [] {}, hooks),
              Status::Failed);
    EXPECT_EQ(failure,
              "t.txt:1: screenshot " + folder + ": '" + folder + "' exists and is not a file; nothing written");
    // The step is refused before a capture is even requested.
    EXPECT_TRUE(calls.empty());
    std::filesystem::remove(folder);
}

} // namespace
} // namespace engine
