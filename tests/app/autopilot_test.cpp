/*
 * Checks the autopilot's decisions on hand-built situations, with no match running. Each test
 * fills an AutopilotSeen, passes it to Decide with a WalkTest that says which steps are clear, and
 * inspects the goal, the direction, and the fire and roll flags. StickFor, which turns a world
 * direction into stick input, is tested on its own by walking the result back into the world.
 * Positions are laid out as seen from the origin, so an enemy's position is also the direction to
 * it.
 */
#include "bots/autopilot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bots {
namespace {

using engine::Vec3;
using Goal = AutopilotChoice::Goal;

// Every step is clear, so walls play no part in tests that use this.
const WalkTest kOpen = [](Vec3, Vec3) { return true; };

// Fields not set here keep their defaults, and each test changes only those its case is about.
AutopilotSeen Armed(int bullet, int level) {
    AutopilotSeen s;
    s.bullet = bullet;
    s.level = level;
    s.maxLevel = 5;
    return s;
}

// Rounding can push the dot product slightly past 1, where acos gives NaN, hence the clamp. Both
// vectors must have a length, since a zero vector cannot be normalized.
float AngleBetween(Vec3 a, Vec3 b) {
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

TEST(AutopilotTest, StickWalksTheWorldDirectionForAnyCameraYaw) {
    // The local controls walk along ground-forward * vertical + right * horizontal; the stick must solve that.
    for (float yaw : {0.0f, 37.0f, 90.0f, 180.0f, -123.0f}) {
        const engine::Quat cam = engine::Euler(55.0f, yaw, 0.0f); // pitched down like the match camera
        const Vec3 camForward = engine::Forward(cam);
        const Vec3 camRight = engine::Right(cam);
        // Looking down by 55 degrees leaves the forward vector a horizontal length of only about
        // 0.57. It is flattened and scaled back to 1, or forward would count for less than
        // sideways.
        Vec3 ground = camForward;
        ground.y = 0.0f;
        ground = glm::normalize(ground);
        for (Vec3 want : {Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(-0.6f, 0, 0.8f), Vec3(0, 0, -1)}) {
            SCOPED_TRACE(testing::Message() << "yaw " << yaw << " want " << want.x << "," << want.z);
            const engine::Vec2 stick = Autopilot::StickFor(want, camForward, camRight);
            EXPECT_NEAR(glm::length(stick), 1.0f, 1e-4f); // past the touch stick's full-deflection radius
            Vec3 walked = ground * stick.y + camRight * stick.x;
            walked.y = 0.0f;
            EXPECT_LT(AngleBetween(walked, want), 0.1f);
        }
    }
    // No wanted direction must give a centred stick, not the NaN that normalizing a zero vector
    // would produce.
    EXPECT_EQ(Autopilot::StickFor(Vec3(0.0f), engine::kForward, engine::kRight), engine::Vec2(0.0f));
}

TEST(AutopilotTest, ThrowsOnlyWhenFacingAnEnemyInRange) {
    struct Case {
        Vec3 enemy;
        Vec3 facing;
        bool attacking;
        float sinceFire;
        bool fires;
        Goal goal;
    };
    // Each row after the first changes one thing from a situation that does fire: the angle, a
    // throw under way, the time since the last press or the distance.
    const Case cases[] = {
        {{0, 0, 5}, {0, 0, 1}, false, 9.0f, true, Goal::Fight},  // ahead, in range
        {{5, 0, 0}, {0, 0, 1}, false, 9.0f, false, Goal::Fight}, // beside: turns first
        {{0, 0, 5}, {0, 0, 1}, true, 9.0f, false, Goal::Fight},  // a throw is already winding up
        {{0, 0, 5}, {0, 0, 1}, false, 0.1f, false, Goal::Fight}, // pressed a moment ago
        {{0, 0, 20}, {0, 0, 1}, false, 9.0f, false, Goal::Hunt}, // too far: walk up to it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enemy.x << "," << c.enemy.z);
        AutopilotSeen s = Armed(1, 1);
        s.forward = c.facing;
        s.attacking = c.attacking;
        s.sinceFire = c.sinceFire;
        s.enemies.push_back({c.enemy, Vec3(0.0f)});
        const AutopilotChoice choice = Autopilot::Decide(s, kOpen);
        EXPECT_EQ(choice.fire, c.fires);
        EXPECT_EQ(choice.goal, c.goal);
        EXPECT_LT(AngleBetween(choice.move, c.enemy), 1.0f) << "steers toward the enemy";
    }
}

TEST(AutopilotTest, LeadsAMovingTargetAndHoldsFireBehindWalls) {
    AutopilotSeen s = Armed(2, 2);
    s.enemies.push_back({Vec3(0, 0, 5), Vec3(4, 0, 0)}); // running to the right
    const AutopilotChoice lead = Autopilot::Decide(s, kOpen);
    // The enemy stands straight ahead, so aiming at where it is now would give an x of 0; a clear
    // lean to the right can only come from its speed.
    EXPECT_GT(lead.move.x, 0.2f) << "aims ahead of where the enemy runs";

    // A step is clear when both ends are on the same side. From z = 0 to the enemy at z = 5 it is
    // blocked, while from 0 to 1.5 it is not.
    const WalkTest wall = [](Vec3 from, Vec3 to) { return (from.z < 2.0f) == (to.z < 2.0f); }; // wall at z = 2
    AutopilotSeen behind = Armed(1, 1);
    behind.enemies.push_back({Vec3(0, 0, 5), Vec3(0.0f)});
    const AutopilotChoice blocked = Autopilot::Decide(behind, wall);
    EXPECT_FALSE(blocked.fire);
    EXPECT_EQ(blocked.goal, Goal::Hunt);
}

TEST(AutopilotTest, CollectsWeaponsBelowItsLevelThenEnergy) {
    // The energy is 1 away and an enemy is in range at 4, yet the weapon 3 away must win, because
    // the stock is empty and below the level.
    AutopilotSeen s = Armed(0, 2);
    s.items = {Vec3(10, 0, 0), Vec3(-3, 0, 0), Vec3(0, 0, -8)};
    s.orbs = {Vec3(0, 0, 1)};
    s.enemies.push_back({Vec3(0, 0, 4), Vec3(0.0f)});
    AutopilotChoice c = Autopilot::Decide(s, kOpen);
    EXPECT_EQ(c.goal, Goal::Weapon);
    EXPECT_LT(AngleBetween(c.move, Vec3(-1, 0, 0)), 0.5f) << "the nearer weapon";
    EXPECT_FALSE(c.fire) << "nothing to throw";

    // Full stock and nobody around: energy.
    s.bullet = 2;
    // The weapons are still lying there, so this also shows that they are ignored once the stock
    // equals the level.
    s.enemies.clear();
    c = Autopilot::Decide(s, kOpen);
    EXPECT_EQ(c.goal, Goal::Energy);
    EXPECT_LT(AngleBetween(c.move, Vec3(0, 0, 1)), 0.5f);

    // At the top level with nothing to do it stands still.
    s.level = s.maxLevel;
    // The energy is still 1 away, but at the top level there is nothing left to gain from it.
    s.bullet = 5;
    c = Autopilot::Decide(s, kOpen);
    EXPECT_EQ(c.goal, Goal::Idle);
    EXPECT_EQ(c.move, Vec3(0.0f));
}

TEST(AutopilotTest, RollsAcrossAThrowComingAtIt) {
    AutopilotSeen s = Armed(1, 1);
    s.shots.push_back({Vec3(0, 1, 3), Vec3(0, 0, -10)}); // 0.3 s away, straight at us
    AutopilotChoice c = Autopilot::Decide(s, kOpen);
    EXPECT_TRUE(c.roll);
    EXPECT_FALSE(c.fire);
    EXPECT_EQ(c.goal, Goal::Dodge);
    EXPECT_LT(std::abs(c.move.z), 1e-4f) << "sideways to the flight";

    struct Miss {
        const char* why;
        AutopilotSeen::Shot shot;
        bool rollReady;
    };
    // Each row spoils one condition of the throw above. The far one needs 9 / 10 = 0.9 s to
    // arrive, too long for a roll now.
    const Miss misses[] = {
        {"flying away", {Vec3(0, 1, 3), Vec3(0, 0, 10)}, true},
        {"passes wide", {Vec3(3, 1, 3), Vec3(0, 0, -10)}, true},
        {"still far off", {Vec3(0, 1, 9), Vec3(0, 0, -10)}, true},
        {"roll cooling down", {Vec3(0, 1, 3), Vec3(0, 0, -10)}, false},
    };
    for (const Miss& m : misses) {
        SCOPED_TRACE(m.why);
        AutopilotSeen t = Armed(1, 1);
        t.rollReady = m.rollReady;
        t.shots.push_back(m.shot);
        EXPECT_FALSE(Autopilot::Decide(t, kOpen).roll);
    }
}

TEST(AutopilotTest, SteersAroundAWallAndOutOfACorner) {
    // A wall across the straight way to the weapon: the first clear turn is taken.
    const WalkTest wall = [](Vec3 from, Vec3 to) { return !(to.z > 1.0f && std::abs(to.x) < 1.0f) || from == to; };
    // Only the end of a step counts for this wall: (0, 0, 2) is blocked, while (1.5, 0, 2) is
    // clear because it lies beside it.
    AutopilotSeen s = Armed(0, 1);
    s.items = {Vec3(0, 0, 10)};
    const AutopilotChoice c = Autopilot::Decide(s, wall);
    EXPECT_EQ(c.goal, Goal::Weapon);
    EXPECT_GT(c.move.z, 0.0f) << "still heads the right way";
    // The end of a step of the default look-ahead length in the chosen direction must itself pass
    // the wall test.
    EXPECT_TRUE(wall(s.position, s.position + c.move * AutopilotDef{}.lookAhead));

    // Stuck: a large turn comes first even where the straight line looks clear.
    s.stuck = true;
    const AutopilotChoice unstick = Autopilot::Decide(s, [](Vec3, Vec3) { return true; });
    // The weapon is straight ahead and every step is clear, so without the stuck flag the angle
    // would be near 0.
    EXPECT_GT(AngleBetween(unstick.move, Vec3(0, 0, 1)), 80.0f);
}

} // namespace
} // namespace bots
