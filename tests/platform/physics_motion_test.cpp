#include "physics_fixture.h"

namespace engine::test {
namespace {

class CharacterTest : public PhysicsTest {
protected:
    CharacterTest() {
        Box("ground", {0, -0.5f, 0}, {40, 1, 40});
        Box("wall", {0, 1, 3}, {30, 2, 0.2f}); // its face towards the fighter at z = 2.9
    }
    CharacterController& Fighter(Vec3 at) {
        GameObject& go = world.CreateObject("fighter");
        go.SetLayer(Layer::kFighter);
        go.transform().SetPosition(at);
        auto& cc = go.AddComponent<CharacterController>();
        cc.SetRadius(0.4f);
        cc.SetHeight(2.0f);
        cc.SetCenter({0, 1, 0});
        return cc;
    }
    /// Runs frames calling SimpleMove with `speed`, as the locomotion does in Update.
    void Walk(CharacterController& cc, Vec3 speed, float seconds) {
        for (float t = 0; t < seconds; t += world.fixedDeltaTime()) {
            world.Step();
            cc.SimpleMove(speed);
        }
    }
};

TEST_F(CharacterTest, FallsUnderGravityOntoTheGroundAndStands) {
    CharacterController& cc = Fighter({0, 3, 0});
    Walk(cc, {0, 0, 0}, 0.2f);
    EXPECT_FALSE(cc.isGrounded);
    EXPECT_LT(cc.velocity.y, -1.0f) << "the fall speed builds up";
    EXPECT_LT(cc.transform().position().y, 3.0f);
    Walk(cc, {0, 0, 0}, 1.5f);
    EXPECT_TRUE(cc.isGrounded);
    EXPECT_NEAR(cc.transform().position().y, 0.0f, 0.05f);
    EXPECT_NEAR(cc.velocity.y, 0.0f, 1e-3f);
}

// Falls answered by the level-floor shortcut and by the general sweep land at the same height: open floor,
// a turned block's top, beside a wall (two solids near), and a tilted block.
TEST_F(CharacterTest, LandsOnTopsAtTheSkinGapWhicheverWayTheFallIsAnswered) {
    Box("block", {-8, 0.5f, -8}, {4, 1, 4}).transform().SetRotation(Yaw(30.0f));
    Box("tilted", {-8, 0.5f, 8}, {4, 1, 4}).transform().SetRotation(Euler(0.0f, 0.0f, 1.0f));
    struct Case {
        const char* where;
        Vec3 from;
        float top;
        float tolerance;
    };
    const Case cases[] = {
        {"open floor", {5, 1, 5}, 0.0f, 1e-4f},
        {"turned block", {-8, 2, -8}, 1.0f, 1e-4f},
        {"beside the wall", {0, 1, 2.5f}, 0.0f, 2e-3f},
        {"tilted block", {-8, 2, 8}, 1.0f, 5e-3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        CharacterController& cc = Fighter(c.from);
        Walk(cc, {0, 0, 0}, 1.5f);
        EXPECT_TRUE(cc.isGrounded);
        EXPECT_NEAR(cc.transform().position().y, c.top + cc.skinWidth, c.tolerance);
        cc.SetEnabled(false);
    }
}

TEST_F(CharacterTest, SlidesAlongAWallAndIgnoresTheVerticalPartOfItsSpeed) {
    CharacterController& cc = Fighter({0, 0.05f, 0});
    Walk(cc, {0, 0, 0}, 0.2f);
    ASSERT_TRUE(cc.isGrounded);
    // Diagonally into the wall, with an upward part that must not lift the fighter.
    Walk(cc, {3, 5, 3}, 2.0f);
    const Vec3 p = cc.transform().position();
    EXPECT_LE(p.z, 2.9f - 0.4f + 1e-3f) << "stopped by the wall";
    EXPECT_GT(p.z, 2.9f - 0.4f - 0.1f) << "stays against it";
    EXPECT_GT(p.x, 5.0f) << "kept sliding along it";
    EXPECT_NEAR(p.y, 0.0f, 0.05f);
    EXPECT_TRUE(cc.isGrounded);
    EXPECT_NEAR(cc.velocity.x, 3.0f, 0.05f) << "velocity is the real displacement";
    EXPECT_NEAR(cc.velocity.z, 0.0f, 0.05f);
}

TEST_F(CharacterTest, TriggersDoNotBlockButReportAndDisabledControllersStayPut) {
    CharacterController& cc = Fighter({-5, 0.05f, 0});
    Sphere("item", {-5, 0.5f, 1}, 0.3f, true, Layer::kItem);
    Walk(cc, {0, 0, 3}, 1.0f);
    EXPECT_GT(cc.transform().position().z, 2.0f) << "walked through the item";
    EXPECT_EQ(TakeContacts(), (std::vector<std::string>{"item<-fighter"}));

    cc.SetEnabled(false);
    const Vec3 before = cc.transform().position();
    Walk(cc, {3, 0, 0}, 0.5f);
    EXPECT_EQ(cc.transform().position(), before);
}

// Only the wall's own field changes, nothing writes to its transform: the step must still hear of it.
TEST_F(CharacterTest, AStillWallTurnedTriggerAndBackIsWalkedThroughThenBlocksAgain) {
    GameObject& wall = world.CreateObject("gate");
    wall.SetLayer(Layer::kStaticWorld);
    wall.transform().SetPosition({-10, 1, -3}); // its faces at z = -2.9 and -3.1
    auto& gate = wall.AddComponent<BoxCollider>();
    gate.SetSize({4, 2, 0.2f});
    CharacterController& cc = Fighter({-10, 0.05f, 0});
    Walk(cc, {0, 0, -3}, 1.5f);
    EXPECT_GT(cc.transform().position().z, -2.9f + 0.4f - 1e-3f) << "stopped by the solid gate";

    gate.SetTrigger(true);
    Walk(cc, {0, 0, -3}, 1.0f);
    EXPECT_LT(cc.transform().position().z, -3.5f) << "walked through the gate made a trigger";

    gate.SetTrigger(false);
    Walk(cc, {0, 0, 3}, 1.5f);
    EXPECT_LT(cc.transform().position().z, -3.1f - 0.4f + 1e-3f) << "stopped by the gate made solid again";
}

TEST_F(PhysicsTest, RigidBodyFallsAndKinematicOneStays) {
    GameObject& falling = world.CreateObject("falling");
    falling.transform().SetPosition({0, 10, 0});
    auto& body = falling.AddComponent<Rigidbody>();
    body.velocity = {2, 0, 0};
    GameObject& held = world.CreateObject("held");
    held.transform().SetPosition({0, 10, 0});
    auto& kinematic = held.AddComponent<Rigidbody>();
    kinematic.isKinematic = true;
    kinematic.velocity = {2, 0, 0};

    for (int i = 0; i < 50; ++i) { // one second of steps
        world.Step();
    }
    // Explicit Euler at 0.02 s: y = 10 - g * dt^2 * n(n+1)/2.
    EXPECT_NEAR(falling.transform().position().y, 10.0f - 9.81f * 0.0004f * 50 * 51 / 2, 1e-3f);
    EXPECT_NEAR(falling.transform().position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(body.velocity.y, -9.81f, 1e-3f);
    EXPECT_EQ(held.transform().position(), Vec3(0, 10, 0));
}

TEST_F(PhysicsTest, FallingOrbThroughGroundIsReportedOnce) {
    // A dropped energy orb: a trigger with a body, passing through the static ground (no bounce).
    Box("ground", {0, -0.5f, 0}, {10, 1, 10});
    GameObject& orb = Sphere("orb", {0, 1, 0}, 0.2f, true);
    orb.AddComponent<Rigidbody>();
    world.Advance(1.0f);
    EXPECT_EQ(TakeContacts(), (std::vector<std::string>{"orb<-ground"}));
    EXPECT_LT(orb.transform().position().y, -1.0f);
}

} // namespace
} // namespace engine::test
