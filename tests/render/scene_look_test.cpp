// The renderer's cheap paths must draw the picture the plain ones draw: the vignette applied by the scene
// shaders against the vignette laid over a copy of the scene, flat faces lit once per vertex against the same
// faces lit per pixel, and a queue that leaves out what a plane hides against one that draws everything.
// Drawn with real GL under a virtual display; skipped only where no X server can be started.

#include "render/virtual_display.h"

#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/render_queue.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/screen_passes.h"
#include "platform/render/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace engine {
namespace {

constexpr int kWidth = 320, kHeight = 180;

class SceneLookTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (testing_display::kSanitized) {
            // The GL driver, loaded into this process and unloaded at its end, leaves allocations no stack can
            // name, which the leak checker would count against every test here; the release build runs these.
            s_skip = "a GL context in a sanitized build";
            return;
        }
        std::string why;
        s_display = std::make_unique<testing_display::VirtualDisplay>();
        if (!s_display->Start(why)) {
            s_skip = why;
            return;
        }
        setenv("DISPLAY", s_display->display().c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        WindowDef def;
        def.settings.width = kWidth;
        def.settings.height = kHeight;
        def.resizable = false;
        s_window = Window::Open(def, why);
        if (!s_window) {
            s_skip = "no window: " + why;
        }
    }
    static void TearDownTestSuite() {
        s_window.reset();
        s_display.reset();
    }

    void SetUp() override {
        if (!s_skip.empty()) {
            GTEST_SKIP() << s_skip;
        }
        ASSERT_EQ(s_window->drawableWidth(), kWidth);
        ASSERT_TRUE(scene.Init());
        ASSERT_TRUE(passes.Init());
        Screen::SetSize(kWidth, kHeight);
        // Low over a floor, so the sky shows at the top and every kind of pass has something to draw.
        GameObject& eye = world.CreateObject("Main Camera");
        camera = &eye.AddComponent<Camera>();
        eye.transform().SetPositionAndRotation({0, 3, -9}, LookRotation(glm::normalize(Vec3(0, -2.5f, 9))));
        Add(PrimitiveKind::Plane, {0, 0, 0}, {30, 1, 30}, Vec4(0.55f, 0.78f, 0.42f, 1));
        Add(PrimitiveKind::Plane, {0, -0.05f, 0}, {150, 1, 150}, Vec4(0.36f, 0.58f, 0.3f, 1)); // the meadow
        Add(PrimitiveKind::Box, {2, -2, 3}, {1, 1, 1}, Vec4(1, 0, 1, 1));                      // under the floor
        Add(PrimitiveKind::Box, {-3, 1, 2}, {2, 2, 2}, Vec4(0.86f, 0.74f, 0.58f, 1), Euler(0, 30, 0));
        Add(PrimitiveKind::Box, {3, 0.5f, 0}, {4, 1, 1}, Vec4(0.62f, 0.46f, 0.32f, 1), Euler(0, -20, 0));
        Add(PrimitiveKind::Ring, {0, 0.02f, -3}, {2, 1, 2}, Vec4(1, 0.9f, 0.2f, 1));
        Add(PrimitiveKind::Capsule, {0, 1, 0}, {1, 1, 1}, Vec4(0.9f, 0.3f, 0.3f, 1))
            .gameObject()
            .AddComponent<BlobShadow>();
        Add(PrimitiveKind::Box, {1.5f, 1, -2}, {1, 2, 1}, Vec4(0.3f, 0.5f, 0.9f, 0.5f)).materials[0]->transparent =
            true;
        // Orbs toward the edges, where the vignette darkens and their glows saturate the grass.
        for (Vec3 at : {Vec3(-1.5f, 0.6f, -3), Vec3(-5.5f, 0.6f, -3), Vec3(5.5f, 0.6f, -3), Vec3(-3, 0.4f, -6.5f)}) {
            MeshRenderer& orb = Add(PrimitiveKind::Sphere, at, {0.5f, 0.5f, 0.5f}, Vec4(0.3f, 0.8f, 1, 1));
            orb.materials[0]->emission = {0.2f, 0.8f, 1.0f, 1.0f};
            orb.materials[0]->glow = 3.0f;
        }
    }

    MeshRenderer& Add(PrimitiveKind kind, Vec3 position, Vec3 scale, Vec4 color, Quat rotation = Quat(1, 0, 0, 0)) {
        GameObject& go = world.CreateObject("shape");
        go.transform().SetPositionAndRotation(position, rotation);
        go.transform().SetLocalScale(scale);
        auto& r = go.AddComponent<MeshRenderer>();
        r.mesh = kind;
        r.materials = {&Materials::Get("look test " + std::to_string(++m_materials))};
        r.materials[0]->color = color;
        return r;
    }

    /// The frame as drawn with `effects`, RGB bottom row first; `cull`: leave out what planes hide.
    std::vector<uint8_t> Draw(const ScreenEffects& effects, bool cull = true) {
        if (cull) {
            queue.Build(world, SceneRenderer::ViewProjection(*camera), camera->transform().position(), 0.0f);
        } else {
            queue.Build(world, camera->transform().position(), 0.0f);
        }
        scene.grade = effects.grade();
        passes.Begin(effects, kWidth, kHeight);
        scene.vignette = passes.sceneVignette();
        scene.Render(*camera, queue, kWidth, kHeight);
        passes.End();
        std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }

    static int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int most = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            most = std::max(most, std::abs(int(a[i]) - int(b[i])));
        }
        return most;
    }

    static std::unique_ptr<testing_display::VirtualDisplay> s_display;
    static std::unique_ptr<Window> s_window;
    static std::string s_skip;

    World world;
    Camera* camera = nullptr;
    SceneRenderer scene;
    ScreenPasses passes;
    RenderQueue queue;
    int m_materials = 0;
};

std::unique_ptr<testing_display::VirtualDisplay> SceneLookTest::s_display;
std::unique_ptr<Window> SceneLookTest::s_window;
std::string SceneLookTest::s_skip;

ScreenEffects Enhanced(bool flash) {
    ScreenEffects e;
    e.enhance = true;
    e.colorFlash = flash;
    e.flashColor = {1.0f, 0.15f, 0.05f, 0.35f};
    return e;
}

TEST_F(SceneLookTest, VignetteAppliedWhileDrawingMatchesTheVignetteLaidOverTheFinishedScene) {
    const std::vector<uint8_t> plain = Draw(ScreenEffects{});
    for (bool flash : {false, true}) {
        SCOPED_TRACE(flash ? "flash and vignette" : "vignette");
        const std::vector<uint8_t> straight = Draw(Enhanced(flash));
        ASSERT_FALSE(passes.offscreenActive());
        // The flash needs its pass; the vignette alone is the scene's.
        EXPECT_EQ(passes.sceneVignette(), flash ? 0.0f : Enhanced(flash).vignette);
        // Sharpening of strength 0 draws through the offscreen copy and changes nothing: the pass over it.
        ScreenEffects copied = Enhanced(flash);
        copied.sharpen = true;
        copied.sharpness = 0.0f;
        const std::vector<uint8_t> overCopy = Draw(copied);
        ASSERT_TRUE(passes.offscreenActive());
        EXPECT_EQ(passes.sceneVignette(), 0.0f);
        // The pass over the copy rounds to 8 bits once more.
        EXPECT_LE(MaxDifference(straight, overCopy), 2);
        EXPECT_GT(MaxDifference(straight, plain), 20) << "the effects must show";
    }
    EXPECT_FALSE(queue.backgroundHidden()) << "the sky must be in the picture";
}

TEST_F(SceneLookTest, FlatFacesLitPerVertexMatchTheSameFacesLitPerPixel) {
    const std::vector<uint8_t> perVertex = Draw(Enhanced(false));
    // A rim too faint to change a pixel puts every shape on the per-pixel path.
    for (const MeshRenderer* r : MeshRenderer::All(world)) {
        r->materials[0]->rim = 1e-20f;
    }
    queue.Build(world, SceneRenderer::ViewProjection(*camera), camera->transform().position(), 0.0f);
    ASSERT_TRUE(std::all_of(queue.batches().begin(), queue.batches().end(), [](const DrawBatch& b) { return b.rim; }));
    const std::vector<uint8_t> perPixel = Draw(Enhanced(false));
    EXPECT_LE(MaxDifference(perVertex, perPixel), 1);
}

TEST_F(SceneLookTest, LeavingOutWhatAPlaneHidesChangesNoPixel) {
    struct Case {
        const char* what;
        Vec3 eye, target;
        bool backgroundHidden;
        size_t hidden;
    };
    const Case cases[] = {
        {"low, with the sky in view", {0, 3, -9}, {0, 0.5f, 0}, false, 0},
        {"high, the meadow fills the view", {0, 14, -4}, {0, 0, 0}, true, 1},
        {"close over the floor, which fills the view", {0, 6, -2}, {0, 0, 1}, true, 2},
    };
    queue.coarseRadius = 0.0f; // only what is left out may differ, not how finely the rest is cut
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera->transform().SetPositionAndRotation(c.eye, LookRotation(glm::normalize(c.target - c.eye)));
        const std::vector<uint8_t> everything = Draw(Enhanced(false), false);
        const std::vector<uint8_t> culled = Draw(Enhanced(false));
        EXPECT_EQ(queue.backgroundHidden(), c.backgroundHidden);
        EXPECT_EQ(queue.hiddenCount(), c.hidden) << "the box under the floor, and the meadow";
        EXPECT_EQ(MaxDifference(everything, culled), 0);
    }
}

// The sea leaves out its middle where the floor lies over it and a frame round the floor drops below the
// water, as on the island: no pixel may change, from above it or from outside it, and a hole wider than the
// floor must show, or the draw did not leave the middle out at all. The frame's top is a centimetre under the
// floor, as the island's step is, so the ring under the floor's edge is drawn for sight lines under it.
TEST_F(SceneLookTest, AGridsMiddleHiddenUnderTheFloorChangesNoPixel) {
    const Vec4 sand(0.93f, 0.84f, 0.6f, 1); // down to between the sea and the fixture's meadow under it
    for (float side : {-1.0f, 1.0f}) {
        Add(PrimitiveKind::Box, {0, -0.0275f, side * 15.5f}, {32, 0.035f, 1}, sand);
        Add(PrimitiveKind::Box, {side * 15.5f, -0.0275f, 0}, {1, 0.035f, 30}, sand);
    }
    MeshRenderer& sea = Add(PrimitiveKind::Grid, {0, -0.03f, 0}, {120, 1, 120}, Vec4(0.12f, 0.42f, 0.62f, 1));
    const int under = int(15.0f / (120.0f / float(kGridCells))); // the rings wholly under the 30 m floor
    for (Vec3 eye : {Vec3(0, 3, -9), Vec3(-20, 9, -20), Vec3(0, 20, -25)}) {
        SCOPED_TRACE(eye.x + eye.z);
        camera->transform().SetPositionAndRotation(eye, LookRotation(glm::normalize(-eye)));
        sea.hiddenRings = 0;
        const std::vector<uint8_t> whole = Draw(Enhanced(false));
        sea.hiddenRings = under - 1;
        EXPECT_EQ(MaxDifference(whole, Draw(Enhanced(false))), 0);
        sea.hiddenRings = under + 3;
        EXPECT_GT(MaxDifference(whole, Draw(Enhanced(false))), 20) << "a hole past the floor's edge";
    }
}

// The depth buffer is never cleared: frames take turns with the halves of the depth range, and every pixel
// must be written each frame. A screen in front of the camera two frames ago must not hide a balloon that
// rises into the sky behind it now: the sky's pixels were written by the background in between.
TEST_F(SceneLookTest, AShapeGoneStaysGoneWithoutADepthClear) {
    MeshRenderer& screen = Add(PrimitiveKind::Box, {0, 2.2f, -7}, {4, 3, 0.5f}, Vec4(0.1f, 0.1f, 0.1f, 1));
    MeshRenderer& balloon = Add(PrimitiveKind::Sphere, {0, 6, 4}, Vec3(1.5f), Vec4(0.9f, 0.2f, 0.6f, 1));
    screen.gameObject().SetActive(false);
    const std::vector<uint8_t> withBalloon = Draw(Enhanced(false)); // a fresh target: cleared once
    balloon.gameObject().SetActive(false);
    const std::vector<uint8_t> sky = Draw(Enhanced(false));
    ASSERT_GT(MaxDifference(withBalloon, sky), 100) << "the balloon must be in the picture";

    screen.gameObject().SetActive(true);
    Draw(Enhanced(false));
    screen.gameObject().SetActive(false);
    EXPECT_EQ(MaxDifference(Draw(Enhanced(false)), sky), 0);
    balloon.gameObject().SetActive(true);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(MaxDifference(Draw(Enhanced(false)), withBalloon), 0);
    }
}

} // namespace
} // namespace engine
