/*
 * Checks effects that are only for show: a pulsing overlay, turning and bobbing objects, a choice
 * between two oceans and a random tilt. The fixture marks its world as drawn, since the turning,
 * bobbing and pulsing components must leave everything untouched in an undrawn world, which one
 * test builds by itself. Time runs in fixed frames of 0.05 s, so expected brightness and angles
 * follow from the seconds advanced. Two tests switch an object off and on, as that is what
 * restarts a pulse or draws a new tilt.
 */
#include "effects/flash_rim.h"
#include "effects/ocrean_effect.h"
#include "effects/random_pivot.h"
#include "effects/rotators.h"
#include "effects/spinner.h"
#include "platform/camera/quality_settings.h"
#include "platform/core/world.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/scene/template.h"
#include "platform/scene/tween.h"

#include <gtest/gtest.h>

namespace effects {
namespace {

using engine::GameObject;
using engine::Vec3;

// A world someone looks at: these effects only run where they are drawn.
class CosmeticEffects : public ::testing::Test {
protected:
    CosmeticEffects() { world.SetDrawn(true); }
    engine::World world{engine::WorldDef{.fixedFrameTime = 0.05f}};
};

float OverlayAlpha(const GameObject& go) {
    return go.GetComponent<engine::MeshRenderer>()->overlay()->color.w;
}

TEST_F(CosmeticEffects, FlashRimPulsesWarmAndRestartsFromDarkWhenEnabledAgain) {
    engine::Material surface{.name = "pickup"};
    GameObject& go = world.CreateObject("Pickup");
    auto& r = go.AddComponent<engine::MeshRenderer>();
    r.materials = {&surface};
    auto& flash = go.AddComponent<FlashRim>();
    flash.time = 0.5f;
    // The pulse is started again by switching off and on, so that it runs with the 0.5 s just set.
    go.SetActive(false);
    go.SetActive(true);
    const engine::Material* rim = r.overlay();
    ASSERT_NE(rim, nullptr);
    EXPECT_EQ(Vec3(rim->color), Vec3(1.0f, 0.8f, 0.4f));
    EXPECT_FLOAT_EQ(rim->color.w, 0.0f);
    EXPECT_EQ(surface.color.w, 1.0f) << "the shared surface is left alone";

    // On a linear ramp one 0.05 s frame is a tenth of the 0.5 s half-pulse, so a tolerance of 0.11
    // forgives being one frame early or late.
    world.Advance(0.5f); // one half-pulse: bright
    EXPECT_NEAR(OverlayAlpha(go), 1.0f, 0.11f);
    world.Advance(0.5f); // and dark again
    EXPECT_NEAR(OverlayAlpha(go), 0.0f, 0.11f);
    world.Advance(0.25f);
    EXPECT_GT(OverlayAlpha(go), 0.3f);

    go.SetActive(false);
    EXPECT_EQ(engine::Tweens::CountFor(go), 0) << "disabling stops the pulse";
    go.SetActive(true);
    EXPECT_FLOAT_EQ(OverlayAlpha(go), 0.0f);
    // Exactly one tween shows that enabling again does not leave a second pulse fighting over the
    // same alpha.
    EXPECT_EQ(engine::Tweens::CountFor(go), 1);
}

// Builds its own world and leaves out the SetDrawn call that the fixture makes; a full second at
// 30 degrees per second would show a turn clearly.
TEST(CosmeticEffectsUndrawn, NothingMovesOrFlashesInAWorldNobodyDraws) {
    engine::World headless{engine::WorldDef{.fixedFrameTime = 0.05f}};
    engine::Material surface{.name = "pickup"};
    GameObject& item = headless.CreateObject("Item");
    item.transform().SetLocalPosition(Vec3(0, 0.5f, 0));
    item.AddComponent<RotateItem>().speed = 30.0f;
    item.AddComponent<Bobber>();
    GameObject& wheel = headless.CreateObject("Wheel");
    wheel.AddComponent<RotatePivot>().speed = 30.0f;
    GameObject& blade = headless.CreateObject("Blade");
    blade.AddComponent<engine::MeshRenderer>().materials = {&surface};
    blade.AddComponent<FlashRim>();
    headless.Advance(1.0f);
    EXPECT_EQ(item.transform().localPosition(), Vec3(0, 0.5f, 0));
    EXPECT_EQ(item.transform().localRotation(), engine::kIdentity);
    EXPECT_EQ(wheel.transform().localRotation(), engine::kIdentity);
    EXPECT_EQ(engine::Tweens::CountFor(blade), 0);
    EXPECT_EQ(blade.GetComponent<engine::MeshRenderer>()->overlay(), nullptr);
}

TEST_F(CosmeticEffects, OceanFollowsTheQualityLevel) {
    struct Case {
        int quality;
        bool moving;
    };
    // The level outlives this test's worlds, so it is saved here and put back after the loop.
    const int before = engine::QualitySettings::GetQualityLevel();
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{4, true}}) {
        engine::QualitySettings::SetQualityLevel(c.quality);
        engine::World w;
        GameObject& still = w.CreateObject("Still");
        GameObject& moving = w.CreateObject("Moving");
        // The builder sets both oceans before it returns, and the checks follow Instantiate
        // without a step, so the choice has to be made by the time Instantiate returns.
        engine::Template sea{"sea", [&](engine::World& in) -> GameObject& {
                                 GameObject& go = in.CreateObject("Ocean");
                                 auto& ocean = go.AddComponent<OcreanEffect>();
                                 ocean.staticOcean = &still;
                                 ocean.dynamicOcean = &moving;
                                 return go;
                             }};
        engine::Instantiate(w, sea, Vec3(0.0f), engine::kIdentity);
        EXPECT_EQ(still.activeSelf(), !c.moving) << "quality " << c.quality;
        EXPECT_EQ(moving.activeSelf(), c.moving) << "quality " << c.quality;
    }
    engine::QualitySettings::SetQualityLevel(before);
}

TEST_F(CosmeticEffects, RandomPivotTiltsInRangeKeepsTheHeadingAndLeavesTheGameDrawsAlone) {
    GameObject& stone = world.CreateObject("Stone");
    stone.transform().SetLocalRotation(engine::Yaw(130.0f));
    auto& pivot = stone.AddComponent<RandomPivot>();
    // The first draw of a fresh world, whose scope ends with the lambda. The last comparison holds
    // only while nothing in this test draws from the game's random sequence before it.
    const float gameDraw = [] {
        engine::World fresh;
        return engine::Random::Value();
    }();
    bool varied = false;
    float first = 0.0f;
    for (int i = 0; i < 20; ++i) {
        stone.SetActive(false);
        stone.SetActive(true);
        const Vec3 angles = engine::EulerAngles(stone.transform().localRotation());
        // Angles may come back as 0 to 360, so a tilt of -20 reads as 340 and 340 - 360 gives -20
        // again.
        const auto wrapped = [](float a) { return a > 180.0f ? a - 360.0f : a; };
        const float tilt = wrapped(angles.x);
        EXPECT_GE(tilt, -20.01f);
        EXPECT_LE(tilt, 20.01f);
        EXPECT_NEAR(angles.y, 130.0f, 0.01f);
        EXPECT_NEAR(wrapped(angles.z), 0.0f, 0.01f);
        // The first tilt is only remembered; each later one is compared with it, and one
        // difference above half a degree is enough.
        varied |= i > 0 && std::abs(tilt - first) > 0.5f;
        first = i == 0 ? tilt : first;
    }
    EXPECT_TRUE(varied) << "a pooled stone gets a new tilt each time";
    EXPECT_EQ(engine::Random::Value(), gameDraw) << "tilts must not move the game's random draws";

    pivot.min = pivot.max = 7.0f;
    for (int i = 0; i < 3; ++i) {
        stone.SetActive(false);
        stone.SetActive(true);
        EXPECT_NEAR(engine::EulerAngles(stone.transform().localRotation()).x, 7.0f, 0.01f);
    }
}

TEST_F(CosmeticEffects, SpinnersTurnAboutTheirOwnAxesAtTheirSpeed) {
    GameObject& item = world.CreateObject("Item");
    GameObject& pivot = world.CreateObject("Pivot");
    GameObject& sun = world.CreateObject("Sun");
    item.AddComponent<RotateItem>().speed = 30.0f;
    pivot.AddComponent<RotatePivot>().speed = 30.0f;
    sun.AddComponent<RotateSun>().speed = 30.0f;
    // Tilted first, so a turn about a world axis instead of the object's own would show.
    for (GameObject* go : {&item, &pivot, &sun}) {
        go->transform().SetLocalRotation(engine::Euler(0.0f, 0.0f, 40.0f));
    }
    world.Advance(1.0f);
    const engine::Quat tilt = engine::Euler(0.0f, 0.0f, 40.0f);
    // Multiplying the turn on the right applies it in the tilted object's own axes; 30 degrees per
    // second for one second gives 30 degrees.
    const auto turned = [&](Vec3 axis) { return tilt * glm::angleAxis(glm::radians(30.0f), axis); };
    // A quaternion and its negative are the same rotation, hence the absolute value. A dot of
    // 0.9999 allows about 1.6 degrees.
    const auto same = [](engine::Quat a, engine::Quat b) { return std::abs(glm::dot(a, b)) > 0.9999f; };
    EXPECT_TRUE(same(item.transform().localRotation(), turned(Vec3(0, 1, 0))));
    EXPECT_TRUE(same(pivot.transform().localRotation(), turned(Vec3(1, 0, 0))));
    EXPECT_TRUE(same(sun.transform().localRotation(), turned(Vec3(0, -1, 0))));
}

} // namespace
} // namespace effects
