/*
 * Checks how device state turns into the named buttons and axes that Input reports. A test changes
 * a keyboard, gamepad or scripted device, calls world.Step() to have it sampled, and then reads
 * the static Input functions. Down and up are differences between two sampled frames, so the
 * number of steps between a change and a check is part of what is tested. Devices belong to the
 * input system of the fixture's world, so each test starts with none added.
 */
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/gamepad.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// The world has to come first, because the input system is looked up from it while the members are
// built.
class InputTest : public ::testing::Test {
protected:
    World world;
    InputSystem& input = InputSystem::Of(world);
};

TEST_F(InputTest, ButtonWentDownInExactlyOneFrame) {
    // The key stays down until it is set to false, so the three frames below see one press and two
    // frames of holding.
    input.keyboard().SetKey(Key::Space, true);
    std::vector<bool> down, held;
    for (int frame = 0; frame < 3; ++frame) {
        world.Step();
        down.push_back(Input::GetButtonDown("Fire1"));
        held.push_back(Input::GetButton("Fire1"));
    }
    EXPECT_EQ(down, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(held, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(Input::GetButtonUp("Fire1"));

    input.keyboard().SetKey(Key::Space, false);
    world.Step();
    EXPECT_FALSE(Input::GetButton("Fire1"));
    EXPECT_TRUE(Input::GetButtonUp("Fire1"));
    world.Step();
    EXPECT_FALSE(Input::GetButtonUp("Fire1"));
    world.Step(); // nothing held and no edge: the keyboard is at rest
    input.keyboard().SetKey(Key::Space, true);
    world.Step();
    EXPECT_TRUE(Input::GetButtonDown("Fire1")) << "a press after frames at rest";
}

// Both changes arrive before any frame samples the keyboard, so the final state alone would show
// nothing. The press is reported for one whole frame and the release in the next.
TEST_F(InputTest, TapBetweenTwoFramesIsNotLost) {
    input.keyboard().SetKey(Key::K, true);
    input.keyboard().SetKey(Key::K, false);
    world.Step();
    EXPECT_TRUE(Input::GetButtonDown("Fire2"));
    EXPECT_TRUE(Input::GetKeyDown(Key::K));
    world.Step();
    EXPECT_TRUE(Input::GetButtonUp("Fire2"));
    EXPECT_FALSE(Input::GetButton("Fire2"));
}

TEST_F(InputTest, KeyboardMapping) {
    struct Case {
        Key key;
        // Exactly one of `button` and `axis` is set in each row, and the loop chooses its check by
        // this one.
        const char* button; // nullptr: an axis key
        const char* axis;
        float value;
    };
    const Case cases[] = {
        {Key::RightArrow, nullptr, "Horizontal", 1.0f},
        {Key::A, nullptr, "Horizontal", -1.0f},
        {Key::W, nullptr, "Vertical", 1.0f},
        {Key::DownArrow, nullptr, "Vertical", -1.0f},
        {Key::Space, "Fire1", nullptr, 0},
        {Key::J, "Fire1", nullptr, 0},
        {Key::LeftControl, "Fire1", nullptr, 0},
        {Key::LeftShift, "Fire2", nullptr, 0},
        {Key::K, "Fire2", nullptr, 0},
        {Key::Escape, "Cancel", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.key));
        input.keyboard().SetKey(c.key, true);
        world.Step();
        if (c.button) {
            EXPECT_TRUE(Input::GetButtonDown(c.button));
        } else {
            EXPECT_FLOAT_EQ(Input::GetAxis(c.axis), c.value);
        }
        // Letting go and stepping once more brings the keyboard to rest, so the next key is seen
        // as a new press and no axis value carries over.
        input.keyboard().SetKey(c.key, false);
        world.Step();
        EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
        EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
    }
}

TEST_F(InputTest, JoystickNamesFollowConnectedPads) {
    world.Step();
    EXPECT_TRUE(Input::GetJoystickNames().empty());

    Gamepad& first = input.AddDevice<Gamepad>("Pad One");
    input.AddDevice<Gamepad>("Pad Two");
    input.AddDevice<ScriptedInput>(); // not a joystick
    // The list is read with no step after the pads were added, so it must follow the devices at
    // once, in the order they were added.
    EXPECT_EQ(Input::GetJoystickNames(), (std::vector<std::string>{"Pad One", "Pad Two"}));

    input.RemoveDevice(first);
    EXPECT_EQ(Input::GetJoystickNames(), (std::vector<std::string>{"Pad Two"}));
}

TEST_F(InputTest, GamepadStickPassesSmallValuesAndLargestDeviceWins) {
    Gamepad& pad = input.AddDevice<Gamepad>("Pad");
    pad.SetAxis(GamepadAxis::LeftX, 0.05f); // the game applies its own dead zone
    // Beyond the stick's range; it must read as -1.
    pad.SetAxis(GamepadAxis::LeftY, -3.0f);
    world.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.05f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -1.0f);

    input.keyboard().SetKey(Key::LeftArrow, true);
    pad.SetButton(GamepadButton::South, true);
    world.Step();
    // The pad still holds 0.05 while the key gives -1. The value furthest from zero is taken with
    // its sign; adding the two would give -0.95.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));
}

TEST_F(InputTest, ScriptedInputHoldsAndTaps) {
    auto& script = input.AddDevice<ScriptedInput>();
    script.SetAxis("Vertical", 0.5f);
    script.Tap("Fire1");
    script.Press("Fire2");
    world.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.5f);
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));
    EXPECT_TRUE(Input::GetButtonDown("Fire2"));
    // The tap has run out after one frame, while the press goes on until Clear and has lost its
    // down edge.
    world.Step();
    EXPECT_FALSE(Input::GetButton("Fire1"));
    EXPECT_TRUE(Input::GetButton("Fire2"));
    EXPECT_FALSE(Input::GetButtonDown("Fire2"));
    script.Clear();
    world.Step();
    EXPECT_FALSE(Input::GetButton("Fire2"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
    script.SetAxis("Horizontal", 0.0f); // still holds nothing
    world.Step();
    // The device has been idle for a frame with a zero axis, and a value set after that must still
    // be picked up.
    script.SetAxis("Horizontal", -0.25f);
    world.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.25f);
}

TEST_F(InputTest, UnknownButtonLogsOnceAndReadsReleased) {
    std::vector<std::string> lines;
    Log::SetQuiet(true);
    Log::SetObserver([&](std::string_view l) { lines.emplace_back(l); });
    world.Step();
    EXPECT_FALSE(Input::GetButton("Jump"));
    // A second question about the same unknown name must add no second line.
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    // Taken off before the ASSERT below, which returns from the test on failure and would leave an
    // observer pointing at a dead vector.
    Log::SetObserver({});
    Log::SetQuiet(false);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"Jump\""), std::string::npos);
}

} // namespace
} // namespace engine
