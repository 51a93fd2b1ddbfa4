#include "platform/camera/camera.h"
#include "platform/camera/color_flash.h"
#include "platform/camera/image_enhancement.h"
#include "platform/camera/quality_settings.h"
#include "platform/camera/radial_blur.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/screen_passes.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class ScreenEffectsTest : public ::testing::Test {
protected:
    void TearDown() override { QualitySettings::SetQualityLevel(QualitySettings::kDefaultLevel); }

    World world;
    GameObject& go = world.CreateObject("Main Camera");
    Camera& camera = go.AddComponent<Camera>();
    RadialBlur& blur = go.AddComponent<RadialBlur>();
    ColorFlash& flash = go.AddComponent<ColorFlash>();
    ImageEnhancement& enhance = go.AddComponent<ImageEnhancement>();
};

// The offscreen copy is the costly part under software rendering, so only blur and sharpening may ask for it.
TEST_F(ScreenEffectsTest, OnlyBlurOrSharpeningDrawOffscreen) {
    struct Case {
        int quality;
        bool blurOn, flashOn, enhanceOn;
        float sharpness;
        bool sharpen, offscreen, overlay, overlayPass;
    };
    const Case cases[] = {
        {2, false, false, true, 0.4f, false, false, true, false}, // the default match: all in the scene shaders
        {3, false, false, true, 0.4f, true, true, true, true},    // high quality sharpens from the copy
        {3, false, false, true, 0.0f, false, false, true, false}, // no sharpness, no copy
        {3, true, true, true, 0.4f, false, true, true, true},     // blur replaces sharpening
        {2, true, true, false, 0.4f, false, true, true, true},    // rage without enhancement
        {1, false, true, false, 0.4f, false, false, true, true},  // a flash alone is an overlay
        {1, false, false, false, 0.4f, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "quality " << c.quality << " blur " << c.blurOn << " flash " << c.flashOn
                                        << " enhance " << c.enhanceOn << " sharpness " << c.sharpness);
        QualitySettings::SetQualityLevel(c.quality);
        blur.SetEnabled(c.blurOn);
        flash.SetEnabled(c.flashOn);
        enhance.SetEnabled(c.enhanceOn);
        enhance.sharpness = c.sharpness;
        const ScreenEffects e = ReadScreenEffects(camera);
        EXPECT_EQ(e.sharpen, c.sharpen);
        EXPECT_EQ(e.offscreen(), c.offscreen);
        EXPECT_EQ(e.overlay(), c.overlay);
        EXPECT_EQ(e.overlayPass(), c.overlayPass);
        EXPECT_EQ(e.grade().identity(), !c.enhanceOn);
    }
}

// The scene shaders grade each colour before it blends; that only matches grading the finished frame if
// the grade is affine, i.e. it commutes with alpha blending.
TEST(ColorGradeTest, GradingCommutesWithAlphaBlending) {
    const ColorGrade grade{1.15f, 1.08f};
    const Vec3 under{0.2f, 0.6f, 0.9f}, over{0.8f, 0.3f, 0.1f};
    for (float alpha : {0.0f, 0.25f, 0.7f, 1.0f}) {
        const Vec3 gradedAfter = grade.Apply(glm::mix(under, over, alpha));
        const Vec3 gradedBefore = glm::mix(grade.Apply(under), grade.Apply(over), alpha);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(gradedAfter[i], gradedBefore[i], 1e-5f) << "alpha " << alpha << " channel " << i;
        }
    }
    const Vec3 unchanged = ColorGrade{}.Apply(under);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(unchanged[i], under[i], 1e-6f) << "identity grade, channel " << i;
    }
}

} // namespace
} // namespace engine
