/*
 * Puts the camera, its two controllers, the shake and the quality level through a small world and
 * checks where points land on the screen or where the camera ends up. The fixture holds one world
 * with one camera object, and tests add the components they need. Controllers move the camera
 * object's transform, in a world step or at once through SnapToTarget, and WorldToViewportPoint
 * then works from that transform. The shake keeps its motion in offsets of its own. Log settings
 * and the quality level are static, so tests that change them put them back.
 */
#include "platform/camera/camera.h"
#include "platform/camera/camera_shake.h"
#include "platform/camera/follow_camera.h"
#include "platform/camera/quality_settings.h"
#include "platform/camera/top_down_camera.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"

#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

// Members are built in declaration order, so the world exists before the object and the object
// before the camera. GoogleTest makes a new fixture for each test, so no test sees another's
// objects.
class CameraTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the camera component already exists when the screen
    // gets its 16:9 size.
    void SetUp() override { Screen::SetSize(1280, 720); }

    World world;
    GameObject& cameraObject = world.CreateObject("Main Camera");
    Camera& camera = cameraObject.AddComponent<Camera>();
};

TEST_F(CameraTest, ViewportPointAheadAndAtTheEdges) {
    // Camera at the origin looking along +z; at distance 10 the half height is 10 tan 30.
    const float halfH = 10.0f * std::tan(glm::radians(30.0f));
    // tan 30 is about 0.577, so halfH is 5.77 and halfW is 5.77 * 1.778, about 10.26.
    const float halfW = halfH * 1280.0f / 720.0f;
    struct Case {
        Vec3 world;
        Vec3 expected;
    };
    // x and y go from 0 at the left and bottom to 1 at the right and top; z is the distance along
    // the view. Nothing is clamped: twice halfW gives 1.5, and a point behind the camera gets a
    // negative z, the one sign that it is not ahead when x and y are both 0.5.
    const Case cases[] = {
        {{0.0f, 0.0f, 10.0f}, {0.5f, 0.5f, 10.0f}},   {{halfW, 0.0f, 10.0f}, {1.0f, 0.5f, 10.0f}},
        {{-halfW, 0.0f, 10.0f}, {0.0f, 0.5f, 10.0f}}, {{0.0f, halfH, 10.0f}, {0.5f, 1.0f, 10.0f}},
        {{0.0f, -halfH, 10.0f}, {0.5f, 0.0f, 10.0f}}, {{2.0f * halfW, 0.0f, 10.0f}, {1.5f, 0.5f, 10.0f}},
        {{0.0f, 0.0f, -5.0f}, {0.5f, 0.5f, -5.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world.x << "," << c.world.y << "," << c.world.z);
        const Vec3 v = camera.WorldToViewportPoint(c.world);
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
    }

    // A turned and moved camera sees a point straight ahead in the middle.
    cameraObject.transform().SetPositionAndRotation({5.0f, 3.0f, 0.0f}, Euler(0.0f, 90.0f, 0.0f));
    // The 90 degree turn points the view along +x, so this point is 15 - 5 = 10 ahead.
    const Vec3 ahead = camera.WorldToViewportPoint({15.0f, 3.0f, 0.0f});
    EXPECT_NEAR(ahead.x, 0.5f, 1e-4f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-4f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    EXPECT_GT(camera.WorldToViewportPoint({15.0f, 3.0f, -1.0f}).x, 0.5f); // -z is on the right looking +x
}

TEST_F(CameraTest, FollowCameraTakesItsTargetByMessageAndFollows) {
    auto& follow = cameraObject.AddComponent<FollowCamera>();
    follow.positionDamping = 10.0f;
    GameObject& fighter = world.CreateObject("Fighter");
    fighter.transform().SetPosition({4.0f, 0.0f, 2.0f});

    // A std::any gives its value back only as the exact type stored, here a pointer to the
    // fighter's transform.
    EXPECT_TRUE(cameraObject.SendMessage("SetTarget", std::any(&fighter.transform())));
    world.Advance(2.0f);
    EXPECT_NEAR(glm::distance(cameraObject.transform().position(), fighter.transform().position() + follow.offset),
                0.0f, 1e-3f);

    // The target jumps by (-10, 0, 6), about 11.7 units: one frame must leave a gap, two seconds
    // must close it.
    fighter.transform().SetPosition({-6.0f, 0.0f, 8.0f});
    world.Step();
    const float gap = glm::distance(cameraObject.transform().position(), Vec3(-6.0f, 0.0f, 8.0f) + follow.offset);
    EXPECT_GT(gap, 0.1f); // smoothed, not snapped
    world.Advance(2.0f);
    EXPECT_NEAR(glm::distance(cameraObject.transform().position(), Vec3(-6.0f, 0.0f, 8.0f) + follow.offset), 0.0f,
                1e-3f);
    // Looks at the fighter: it sits near the middle of the view.
    const Vec3 v = camera.WorldToViewportPoint(fighter.transform().position() + kUp * follow.lookHeight);
    EXPECT_NEAR(v.x, 0.5f, 1e-3f);
    EXPECT_NEAR(v.y, 0.5f, 1e-3f);

    // A disabled controller leaves the camera alone.
    follow.SetEnabled(false);
    const Vec3 parked = cameraObject.transform().position();
    fighter.transform().SetPosition({20.0f, 0.0f, 20.0f});
    world.Advance(1.0f);
    EXPECT_EQ(cameraObject.transform().position(), parked);
}

TEST_F(CameraTest, SetTargetWithTheWrongArgumentIsLoggedAndIgnored) {
    auto& follow = cameraObject.AddComponent<FollowCamera>();
    GameObject& fighter = world.CreateObject("Fighter");
    follow.SetTarget(&fighter.transform());
    std::vector<std::string> lines;
    Log::SetQuiet(true);
    // The observer refers to the local vector, so it has to be taken off before that vector goes
    // out of scope.
    Log::SetObserver([&](std::string_view l) { lines.emplace_back(l); });
    cameraObject.SendMessage("SetTarget", std::any(42));
    Log::SetObserver({});
    Log::SetQuiet(false);
    EXPECT_EQ(follow.target.Get(), &fighter.transform());
    EXPECT_EQ(lines.size(), 1u);

    world.Destroy(fighter);
    world.Step(); // a destroyed target leaves the camera where it is, no crash
    EXPECT_EQ(follow.target.Get(), nullptr);
}

// A view straight down has no direction on the ground: its forward vector flattened to y = 0 has
// length 0. Both controllers are set up for exactly that and must keep a little tilt. In the
// top-down camera the tilt must not change the height or move the map centre off the middle line.
TEST_F(CameraTest, ControllersNeverLookStraightDown) {
    auto& top = cameraObject.AddComponent<TopDownCamera>();
    top.pitch = 90.0f;
    top.mapCenter = {3.0f, 0.0f, 3.0f};
    top.SnapToTarget();
    Vec3 ground = cameraObject.transform().forward();
    ground.y = 0.0f;
    EXPECT_GT(glm::length(ground), 0.01f);
    EXPECT_NEAR(cameraObject.transform().position().y, top.height, 1e-3f);
    EXPECT_NEAR(camera.WorldToViewportPoint(top.mapCenter).y, 0.5f, 1e-3f);

    top.SetEnabled(false);
    auto& follow = cameraObject.AddComponent<FollowCamera>();
    GameObject& fighter = world.CreateObject("Fighter");
    follow.SetTarget(&fighter.transform());
    follow.offset = {0.0f, 10.0f, 0.0f}; // straight above
    follow.SnapToTarget();
    ground = cameraObject.transform().forward();
    ground.y = 0.0f;
    EXPECT_GT(glm::length(ground), 0.01f);
}

TEST_F(CameraTest, ShakeDecaysBackToZeroWithinItsEnvelope) {
    auto& shake = cameraObject.AddComponent<CameraShake>();
    ShakeParams kick;
    kick.numberOfShakes = 4;
    kick.shakeAmount = Vec3(0.4f);
    kick.rotationAmount = Vec3(1.0f);
    kick.speed = 20.0f;
    kick.decay = 0.5f;
    const Vec3 rest = cameraObject.transform().position();

    shake.Shake(kick);
    float largest = 0.0f;
    int frames = 0;
    // When the loop ends, frames is the number of steps taken; the cap of 200 ends it even if the
    // shake does not.
    for (; frames < 200 && shake.isShaking(); ++frames) {
        world.Step();
        // The step just taken counts, hence frames + 1. One cycle lasts 2 pi / speed seconds, so
        // the first frame is at 1/60 * 20 / 6.28, about 0.05 cycles.
        const float cycles = float(frames + 1) / 60.0f * kick.speed / (2.0f * 3.14159265f);
        // The bound starts at 0.4 * sqrt 3, about 0.69, and is halved by each cycle at this decay:
        // 0.35 after one, 0.04 after four.
        const float envelope = glm::length(kick.shakeAmount) * std::pow(1.0f - kick.decay, cycles);
        const float offset = glm::length(shake.positionOffset());
        EXPECT_LE(offset, envelope + 1e-4f) << "frame " << frames;
        largest = std::max(largest, offset);
    }
    // Four cycles of 2 pi / 20 s each: about 75 frames.
    EXPECT_NEAR(frames, 76, 2);
    // Without this lower bound a shake that stays at zero would pass the envelope check.
    EXPECT_GT(largest, 0.1f);
    EXPECT_EQ(shake.positionOffset(), Vec3(0.0f));
    EXPECT_EQ(shake.rotationOffset(), Vec3(0.0f));
    EXPECT_EQ(shake.offsetMatrix(), Mat4(1.0f));
    EXPECT_EQ(cameraObject.transform().position(), rest); // the transform belongs to the controllers
}

TEST_F(CameraTest, ShakeIsDeterministicPerSeed) {
    // Every call uses a new object at a later world time, so equal results also show that the
    // offsets do not depend on when the shake began.
    auto offsets = [&](uint32_t seed) {
        GameObject& go = world.CreateObject("Shaker");
        auto& shake = go.AddComponent<CameraShake>();
        shake.seed = seed;
        shake.Shake();
        std::vector<Vec3> out;
        for (int frame = 0; frame < 10; ++frame) {
            world.Step();
            out.push_back(shake.positionOffset());
        }
        world.Destroy(go);
        return out;
    };
    EXPECT_EQ(offsets(7), offsets(7));
    EXPECT_NE(offsets(7), offsets(8));
}

TEST(QualitySettingsTest, DefaultsToTwoAndClamps) {
    // Reads the level before anything here sets it, so it holds only while nothing earlier in the
    // process has changed the level.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::kDefaultLevel);
    EXPECT_EQ(QualitySettings::kDefaultLevel, 2);
    Log::SetQuiet(true);
    QualitySettings::SetQualityLevel(99);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), int(QualitySettings::kNames.size()) - 1);
    QualitySettings::SetQualityLevel(-1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    Log::SetQuiet(false);
    // The level outlives the test; the default goes back for whatever runs next.
    QualitySettings::SetQualityLevel(2);
}

} // namespace
} // namespace engine
