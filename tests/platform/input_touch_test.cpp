/*
 * Drives the on-screen stick and button through simulated fingers, the mouse, the keyboard and a
 * script, and reads the result from TouchControls. Positions are written in canvas units and
 * turned into pixels by Pixels before they reach the touchscreen. Each input takes effect at the
 * next world.Step(), where a finger is matched to the control it began on. That control keeps the
 * finger until it is lifted or the control is disabled.
 */
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"
#include "platform/input/touch_button.h"
#include "platform/input/touch_controls.h"
#include "platform/input/touch_stick.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A 1280 x 720 screen over a 1080-unit canvas: 1.5 canvas units per pixel.
class TouchTest : public ::testing::Test {
protected:
    // The stick is centred at (300, 300) and reaches 200 units each way; the button is placed from
    // the right edge. The rects are set here because the components are built first, as members.
    void SetUp() override {
        Screen::SetSize(1280, 720);
        stick.rect = {{0.0f, 0.0f}, {300.0f, 300.0f}, {400.0f, 400.0f}};
        stick.travel = 100.0f;
        attack.rect = {{1.0f, 0.0f}, {-200.0f, 200.0f}, {200.0f, 200.0f}};
    }
    // Divides by the 1.5 units per pixel, so (300, 300) becomes pixel (200, 200). It holds only
    // for the screen size set in SetUp.
    static Vec2 Pixels(Vec2 canvas) { return canvas / 1.5f; }

    World world;
    InputSystem& input = InputSystem::Of(world);
    GameObject& hud = world.CreateObject("HUD");
    TouchStick& stick = hud.AddComponent<TouchStick>();
    TouchButton& attack = hud.AddComponent<TouchButton>();
};

TEST_F(TouchTest, StickValueIsOffsetOverTravel) {
    struct Case {
        float fraction;
        float expected;
    };
    for (const Case c : {Case{0.2f, 0.2f}, Case{0.8f, 0.8f}, Case{1.7f, 1.0f}}) {
        SCOPED_TRACE(c.fraction);
        // The value comes from the distance to the stick's centre, not from where the finger
        // began: starting 20 units up gives 0.2 at once. At 1.7 the finger is 170 units up, still
        // on the stick but past its travel of 100, so the value stops at 1.
        input.touchscreen().Begin(3, Pixels({300.0f, 300.0f + 100.0f * c.fraction}));
        world.Step();
        EXPECT_NEAR(TouchControls::GetAxis("Vertical"), c.expected, 1e-4f);
        EXPECT_NEAR(TouchControls::GetAxis("Horizontal"), 0.0f, 1e-4f);
        input.touchscreen().End(3, Pixels({300.0f, 300.0f}));
        world.Step();
        EXPECT_FLOAT_EQ(TouchControls::GetAxis("Vertical"), 0.0f);
    }
}

TEST_F(TouchTest, FingerKeepsTheStickWhenDraggedOutside) {
    input.touchscreen().Begin(0, Pixels({300.0f, 300.0f}));
    world.Step();
    // The offset (60, -80) is 100 long, exactly the travel, so it is the largest that passes
    // through unscaled.
    input.touchscreen().Move(0, Pixels({300.0f + 60.0f, 300.0f - 80.0f}));
    world.Step();
    EXPECT_NEAR(TouchControls::GetAxis("Horizontal"), 0.6f, 1e-4f);
    EXPECT_NEAR(TouchControls::GetAxis("Vertical"), -0.8f, 1e-4f);
    input.touchscreen().Move(0, Pixels({1300.0f, 300.0f})); // far off the stick's rect
    world.Step();
    EXPECT_NEAR(TouchControls::GetAxis("Horizontal"), 1.0f, 1e-4f);
}

TEST_F(TouchTest, ButtonAnchoredToTheRightEdgeGoesDownOnce) {
    // The canvas is 1920 units wide here, so the button's centre is at (1720, 200).
    input.touchscreen().Begin(1, Pixels({1720.0f, 200.0f}));
    world.Step();
    EXPECT_TRUE(TouchControls::GetButtonDown("Fire1"));
    EXPECT_FLOAT_EQ(TouchControls::GetAxis("Horizontal"), 0.0f); // did not touch the stick
    input.touchscreen().Move(1, Pixels({1000.0f, 600.0f}));      // slides off: still held
    world.Step();
    EXPECT_TRUE(TouchControls::GetButton("Fire1"));
    EXPECT_FALSE(TouchControls::GetButtonDown("Fire1"));
    // Lifting away from the button still releases it, since the finger belongs to it.
    input.touchscreen().End(1, Pixels({1000.0f, 600.0f}));
    world.Step();
    EXPECT_TRUE(TouchControls::GetButtonUp("Fire1"));
}

TEST_F(TouchTest, QuickTapAndMouseClickPressTheButton) {
    input.touchscreen().Begin(4, Pixels({1720.0f, 200.0f}));
    input.touchscreen().End(4, Pixels({1720.0f, 200.0f}));
    world.Step();
    EXPECT_TRUE(TouchControls::GetButtonDown("Fire1"));
    // The finger has already gone, so the press lasts one frame; this step also brings the button
    // to rest before the mouse presses it again.
    world.Step();
    EXPECT_FALSE(TouchControls::GetButton("Fire1"));

    // The position goes first, so the click begins on the button.
    input.mouse().SetPosition(Pixels({1720.0f, 200.0f}));
    input.mouse().SetButton(MouseButton::Left, true);
    world.Step();
    EXPECT_TRUE(TouchControls::GetButtonDown("Fire1"));
}

// No finger is involved: TouchControls also reports what the other devices give for the same axis
// and button names.
TEST_F(TouchTest, KeyboardAndScriptsDriveTheKit) {
    input.keyboard().SetKey(Key::D, true);
    input.keyboard().SetKey(Key::LeftShift, true);
    world.Step();
    EXPECT_FLOAT_EQ(TouchControls::GetAxis("Horizontal"), 1.0f);
    EXPECT_TRUE(TouchControls::GetButtonDown("Fire2"));
    world.Step();
    EXPECT_FALSE(TouchControls::GetButtonDown("Fire2"));
    EXPECT_TRUE(TouchControls::GetButton("Fire2"));

    input.keyboard().ReleaseAll();
    input.AddDevice<ScriptedInput>().SetAxis("Vertical", -0.4f);
    world.Step();
    EXPECT_FLOAT_EQ(TouchControls::GetAxis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(TouchControls::GetAxis("Vertical"), -0.4f);
    EXPECT_TRUE(TouchControls::GetButtonUp("Fire2"));
}

TEST_F(TouchTest, DisablingTheStickLetsGo) {
    input.touchscreen().Begin(0, Pixels({350.0f, 300.0f}));
    world.Step();
    // Makes sure there is something to let go of; the finger is not lifted afterwards, so only the
    // disabling can end the press.
    ASSERT_TRUE(stick.pressed());
    stick.SetEnabled(false);
    world.Step();
    EXPECT_FALSE(stick.pressed());
    EXPECT_FLOAT_EQ(TouchControls::GetAxis("Horizontal"), 0.0f);
}

} // namespace
} // namespace engine
