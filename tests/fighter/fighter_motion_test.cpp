/*
 * Drives the local player of a real Arena match with scripted stick and button input and checks
 * how it steers, turns, walks and rolls. Tests start from Ready(), which builds the match and puts
 * the fighter at a known spot and facing; they then set input, step whole frames and read the
 * motor, the body and the roll bar. Tap() runs a frame itself, while Stick() and UseGamepad() only
 * set values that a later frame or call picks up.
 */
#include "support/match_fixture.h"

#include "effects/camera_button.h"
#include "fighter/character_owner_input.h"
#include "platform/physics/character_controller.h"
#include "platform/ui/bar.h"
#include "platform/ui/text.h"

#include <cmath>

namespace matchtest {
namespace {

using engine::Vec3;

// Unsigned angle on the ground plane, so a left and a right turn read the same. Both vectors need
// a horizontal part, since normalising a zero vector gives NaN. The clamp keeps rounding from
// pushing the cosine past 1, where acos would return NaN too.
float Degrees(Vec3 a, Vec3 b) {
    a.y = b.y = 0.0f;
    const float c = glm::dot(glm::normalize(a), glm::normalize(b));
    return glm::degrees(std::acos(std::clamp(c, -1.0f, 1.0f)));
}

class FighterMotionTest : public MatchFixture {
protected:
    // Past the spawn protection, on open floor, facing +x, stick idle.
    void Ready(MatchDef def = {}) {
        Build(std::move(def));
        StepSeconds(0.35);
        Place(Player(), kOpen, engine::kRight);
        StepFrames(2);
    }
    fighter::CharacterMotor& Motor() { return *Player().motor; }
    Vec3 GroundForward() {
        Vec3 f = OwnerInput().camT->forward();
        f.y = 0.0f;
        return glm::normalize(f);
    }
    fighter::CharacterOwnerInput& OwnerInput() { return *static_cast<fighter::CharacterOwnerInput*>(Player().input); }
};

TEST_F(FighterMotionTest, StickTravelBecomesACameraRelativeMove) {
    Ready();
    struct Case {
        bool gamepad;
        float h, v;
        float length;
        bool alongForward;
    };
    // Touch divides the travel by 0.35 and caps it: 0.2 gives 0.571, while 0.8 would give 2.29 and
    // becomes 1. The gamepad value passes unscaled, so 0.06, just past the dead zone, stays 0.06.
    const Case cases[] = {
        {false, 0.0f, 0.2f, 0.2f / 0.35f, true},    // touch: full length at 0.35 of the travel
        {false, 0.0f, 0.8f, 1.0f, true},            // never longer than 1
        {false, 0.05f, 0.0f, 0.05f / 0.35f, false}, // no dead zone on the touch stick
        {true, 0.05f, 0.0f, 0.0f, false},           // gamepad dead zone
        {true, 0.06f, 0.0f, 0.06f, false},
        {true, 0.0f, 0.5f, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.gamepad ? "gamepad " : "touch ") << c.h << "," << c.v);
        UseGamepad(c.gamepad);
        Stick(c.h, c.v);
        StepFrames(1);
        const Vec3 move = OwnerInput().GetMove();
        EXPECT_NEAR(glm::length(move), c.length, 1e-3f);
        if (c.length > 0.0f) {
            const Vec3 axis = c.alongForward ? GroundForward() : OwnerInput().camT->right();
            EXPECT_GT(glm::dot(glm::normalize(move), axis), 0.999f);
        }
    }
    // The source follows the gamepad flag on the very next call.
    Stick(0.05f, 0.0f);
    StepFrames(1);
    UseGamepad(true);
    EXPECT_EQ(OwnerInput().GetMove(), Vec3(0.0f));
    UseGamepad(false);
    EXPECT_NEAR(glm::length(OwnerInput().GetMove()), 0.05f / 0.35f, 1e-3f);
}

TEST_F(FighterMotionTest, ThreeSteeringStylesTurnAndMoveAsTheirCameraAndPadSay) {
    enum class Style { Touch, Follow, Gamepad };
    for (Style style : {Style::Touch, Style::Follow, Style::Gamepad}) {
        SCOPED_TRACE(int(style));
        MatchDef def;
        def.cameraButton = style == Style::Follow;
        Ready(def);
        if (style == Style::Follow) {
            ASSERT_TRUE(Motor().canChangeCam);
            effects::CameraButton::Instance->Follow();
        }
        UseGamepad(style == Style::Gamepad);
        Stick(0.0f, 1.0f);
        StepFrames(1);
        const Vec3 want = OwnerInput().GetMove();
        // Face across the stick, then walk one frame.
        Place(Player(), kOpen, glm::cross(engine::kUp, want));
        ASSERT_NEAR(Degrees(Player().xform->forward(), want), 90.0f, 0.5f);
        StepFrames(1);
        const float dt = world->deltaTime();
        // What is left of the quarter turn, taken from 90: 80 degrees still to go means 10 turned,
        // and a turn the wrong way comes out negative.
        const float turned = 90.0f - Degrees(Player().xform->forward(), want);
        const Vec3 velocity = Player().controller->velocity;
        switch (style) {
        case Style::Touch:
            EXPECT_NEAR(turned, 90.0f, 0.5f); // faces the stick at once
            EXPECT_LT(Degrees(velocity, want), 1.0f);
            break;
        case Style::Follow:
        case Style::Gamepad: {
            // Normalised interpolation of the quaternions of a quarter turn (half angle 45 degrees) by f.
            const float f = dt * (style == Style::Follow ? 1.2f : 10.0f);
            const float h = glm::radians(45.0f);
            // The blend has the parts 1 - f + f cos h and f sin h, whose arctangent is half the
            // turn. With dt = 1/60, Follow has f = 0.02 and turns about 1.63 degrees; Gamepad has
            // f = 0.167 and turns about 14.1. A constant rate would give 1.8 and 15, outside the
            // tolerance.
            const float expected = 2.0f * glm::degrees(std::atan(f * std::sin(h) / (1.0f - f + f * std::cos(h))));
            EXPECT_NEAR(turned, expected, 0.1f);
            EXPECT_LT(Degrees(velocity, Player().xform->forward()), 1.0f) << "moves along its facing";
            break;
        }
        }
        EXPECT_NEAR(glm::length(Vec3(velocity.x, 0.0f, velocity.z)), Motor().speed, 0.05f);
        // Ends this style's match before Ready() builds the next, as the hook and the camera
        // switch pointer are static and outlive a world. gtest calls it again after the last pass,
        // when nothing is left to reset.
        TearDown();
    }
}

TEST_F(FighterMotionTest, RollWithIdleStickDashesStraightAheadHidingTheBody) {
    Ready();
    const Vec3 start = Player().xform->position();
    Tap("Fire2");
    ASSERT_TRUE(Motor().IsRolling());
    EXPECT_FALSE(Player().body->activeSelf());
    StepSeconds(0.3);
    EXPECT_TRUE(Motor().IsRolling());
    EXPECT_FALSE(Player().body->activeSelf());
    EXPECT_LT(Degrees(Player().xform->forward(), engine::kRight), 0.1f) << "no turn during the roll";
    StepSeconds(0.25);
    EXPECT_FALSE(Motor().IsRolling());
    EXPECT_TRUE(Player().body->activeSelf());
    const Vec3 moved = Player().xform->position() - start;
    // 12 units a second for half a second is 6 units; the stick stays idle, so no walking is added
    // after the roll.
    EXPECT_NEAR(moved.x, 12.0f * 0.5f, 0.4f);
    EXPECT_NEAR(moved.z, 0.0f, 0.05f);
}

TEST_F(FighterMotionTest, RollCooldownAndReadinessAboveOne) {
    Ready();
    Tap("Fire2");
    const double rolled = Now();
    EXPECT_NEAR(Screen().rollBar->value, 0.0f, 0.02f);
    StepSeconds(1.0);
    Tap("Fire2"); // still cooling: ignored
    EXPECT_FALSE(Motor().IsRolling());
    EXPECT_LT(Screen().rollBar->value, 1.0f);
    // Counts from the roll itself: the second already waited and the frame of the ignored tap come
    // off the 3 seconds.
    StepSeconds(rolled + 3.0 - Now());
    EXPECT_GT(Screen().rollBar->value, 1.4f) << "readiness keeps growing once the cooldown has run out";
    Tap("Fire2");
    EXPECT_TRUE(Motor().IsRolling());
}

TEST_F(FighterMotionTest, RollAndAttackExcludeEachOther) {
    Ready();
    // A roll pressed while the throw winds up is dropped, not remembered.
    Tap("Fire1");
    ASSERT_TRUE(Player().IsAttacking());
    Tap("Fire2");
    EXPECT_FALSE(Motor().IsRolling());
    StepSeconds(0.3);
    EXPECT_FALSE(Player().IsAttacking());
    EXPECT_FALSE(Motor().IsRolling());

    // An attack pressed during a roll is ignored.
    Player().Pickup();
    const int bullets = Player().bullet;
    // With no bullet in hand, the ignored attack and the unchanged count below would prove
    // nothing.
    ASSERT_GT(bullets, 0);
    Tap("Fire2");
    ASSERT_TRUE(Motor().IsRolling());
    Tap("Fire1");
    EXPECT_FALSE(Player().IsAttacking());
    StepSeconds(0.6);
    // 0.6 seconds outlast the roll, so an attack kept for later would have spent a bullet by now.
    EXPECT_EQ(Player().bullet, bullets);
}

TEST_F(FighterMotionTest, TutorialFighterBodyStaysHiddenAfterItsRoll) {
    Ready();
    Player().isTutorial = true;
    Tap("Fire2");
    StepSeconds(0.6);
    EXPECT_FALSE(Motor().IsRolling());
    EXPECT_FALSE(Player().body->activeSelf());
}

} // namespace
} // namespace matchtest
