/*
 * Checks how a camera's blur, flash and image enhancement depend on the quality level, how its two
 * shakes start, and how long its static Instance lives. Build sets the level first and then puts
 * every component on one object, so that the first step starts the effect at that level. The level
 * is global to the process, which is why TearDown puts the default back for the tests that follow.
 */
#include "effects/camera_effect.h"
#include "platform/camera/camera_shake.h"
#include "platform/camera/color_flash.h"
#include "platform/camera/image_enhancement.h"
#include "platform/camera/quality_settings.h"
#include "platform/camera/radial_blur.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

#include <gtest/gtest.h>

namespace effects {
namespace {

// The match camera as the scenes build it, at a quality level, after its first `frames` frames.
class CameraEffectTest : public ::testing::Test {
protected:
    void Build(int quality) {
        engine::QualitySettings::SetQualityLevel(quality);
        engine::GameObject& go = world.CreateObject("Main Camera");
        shake = &go.AddComponent<engine::CameraShake>();
        blur = &go.AddComponent<engine::RadialBlur>();
        flash = &go.AddComponent<engine::ColorFlash>();
        enhancement = &go.AddComponent<engine::ImageEnhancement>();
        effect = &go.AddComponent<CameraEffect>();
        effect->shake = shake;
        effect->blur = blur;
        effect->flash = flash;
    }
    void TearDown() override { engine::QualitySettings::SetQualityLevel(engine::QualitySettings::kDefaultLevel); }
    bool Filters() const { return blur->enabled() && flash->enabled(); }
    // Not the negation of Filters: with one filter on and one off both are false, so the tests
    // check the two separately.
    bool NoFilter() const { return !blur->enabled() && !flash->enabled(); }

    engine::World world;
    engine::CameraShake* shake = nullptr;
    engine::RadialBlur* blur = nullptr;
    engine::ColorFlash* flash = nullptr;
    engine::ImageEnhancement* enhancement = nullptr;
    CameraEffect* effect = nullptr;
};

TEST_F(CameraEffectTest, FiltersFollowTheQualityLevel) {
    struct Case {
        int quality;
        bool enhanced;   ///< the image enhancement survives the start
        bool firstFrame; ///< both filters run in the scene's first frame
        bool rageShows;  ///< rage turns both filters on
    };
    // Levels 1 and 2 are the two sides of the limit: at 1 rage leaves the filters off, at 2 it
    // turns both on.
    for (const Case c : {Case{0, false, false, false}, Case{1, false, false, false}, Case{2, true, true, true},
                         Case{4, true, true, true}}) {
        SCOPED_TRACE(c.quality);
        Build(c.quality);
        world.Step();
        EXPECT_EQ(enhancement->enabled(), c.enhanced);
        EXPECT_EQ(Filters(), c.firstFrame);
        world.Step();
        EXPECT_TRUE(NoFilter()) << "off after the first frame until rage";
        effect->Rage(true);
        EXPECT_EQ(Filters(), c.rageShows);
        EXPECT_EQ(NoFilter(), !c.rageShows);
        effect->Rage(false);
        EXPECT_TRUE(NoFilter());
        world.Destroy(effect->gameObject());
        world.Step();
    }
}

TEST_F(CameraEffectTest, AKillKicksOnceAndADeathShakesWithTheCameraOwnSettings) {
    Build(2);
    world.Step();
    // A cycle of 2 pi / 50 s is about 0.126 s and the nine steps below make 0.15 s, so the shake
    // ends with little more than one frame to spare.
    effect->ShakeOnce();
    ASSERT_TRUE(shake->isShaking());
    // One shake at speed 50 lasts one cycle of 2 pi / 50 s, then the view is still again.
    for (int i = 0; i < 9; ++i) {
        world.Step(1.0f / 60.0f);
    }
    EXPECT_FALSE(shake->isShaking());
    effect->Shake();
    EXPECT_TRUE(shake->isShaking());
}

TEST_F(CameraEffectTest, TheInstanceGoesWithItsScene) {
    Build(2);
    EXPECT_EQ(CameraEffect::Instance, effect);
    world.Destroy(effect->gameObject());
    // Instance is read after a step, so the test does not ask for it to be cleared inside Destroy
    // itself.
    world.Step();
    EXPECT_EQ(CameraEffect::Instance, nullptr);
}

} // namespace
} // namespace effects
