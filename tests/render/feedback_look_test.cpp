// A kill in a real Arena, drawn with real GL under a virtual display: the frame is drawn twice, with the
// particles and with them cleared, so every pixel that differs is the effects' own, and those pixels must
// gather where the victim fell and carry the colours of its hit. Skipped only where no X server can be
// started (or in a sanitized build, whose leak checker the GL driver upsets).

#include "render/virtual_display.h"
#include "support/match_fixture.h"

#include "effects/feedback.h"
#include "platform/camera/camera.h"
#include "platform/core/screen.h"
#include "platform/graphics/particle_system.h"
#include "platform/render/png_writer.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

using engine::Vec3;

constexpr int kWidth = 640, kHeight = 360;

struct Pixel {
    int r, g, b;
};

class FeedbackLookTest : public matchtest::MatchFixture {
protected:
    static void SetUpTestSuite() {
        MatchFixture::SetUpTestSuite();
        if (testing_display::kSanitized) {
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
        engine::WindowDef def;
        def.settings.width = kWidth;
        def.settings.height = kHeight;
        def.resizable = false;
        s_window = engine::Window::Open(def, why);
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
    }

    /// The frame as drawn now, without stepping the world.
    std::vector<uint8_t> Draw(engine::RenderSystem& render) {
        render.RequestCapture();
        render.Draw();
        return render.capture();
    }
    static Pixel At(const std::vector<uint8_t>& frame, int x, int y) {
        const size_t i = (size_t(y) * kWidth + size_t(x)) * 3;
        return {frame[i], frame[i + 1], frame[i + 2]};
    }
    // Kept for a person to look at when the check fails.
    static std::string Keep(const std::vector<uint8_t>& frame, const std::string& name) {
        const auto path = std::filesystem::temp_directory_path() / ("feedback_" + name + ".png");
        std::string why;
        engine::WritePng(path.string(), kWidth, kHeight, frame, why);
        return path.string();
    }

    static inline std::unique_ptr<testing_display::VirtualDisplay> s_display;
    static inline std::unique_ptr<engine::Window> s_window;
    static inline std::string s_skip;
};

// The two ways a hit reads, by where it came from: a face-on body hit paints red, a hit from behind flares gold.
struct HitCase {
    const char* name;
    float dir; ///< the shot's forward against the victim's (positive: from behind)
    float height;
    bool (*looksRight)(Pixel);
};

TEST_F(FeedbackLookTest, AKillShowsItsEffectsWhereItHappened) {
    const HitCase cases[] = {
        {"body_front", -1.0f, 1.0f, [](Pixel p) { return p.r > p.g + 60 && p.r > p.b + 40; }},
        {"head_back", 1.0f, 1.5f, [](Pixel p) { return p.r > 200 && p.g > 120 && p.b < p.g - 40; }},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        matchtest::MatchDef def = matchtest::WithPlayers(2);
        def.drawn = true;
        Build(std::move(def));
        DisarmBots();
        fighter::CharacterAnimator& player = Player();
        fighter::CharacterAnimator& bot = Bot(1);
        Freeze(bot);
        Place(bot, player.xform->position() + Vec3(2.5f, 0.0f, 0.5f), engine::kForward);
        engine::Screen::SetSize(kWidth, kHeight);
        auto& render = world->AddSystem<engine::RenderSystem>(*s_window);
        ASSERT_TRUE(render.Init());
        auto& particles = world->AddSystem<engine::ParticleSystem>();
        StepSeconds(1.0); // the camera settles on the player

        const Vec3 fwd = c.dir > 0.0f ? bot.xform->forward() : -bot.xform->forward();
        bot.ApplyDamage(player, c.dir, c.height, fwd);
        StepSeconds(0.2);
        const engine::Camera* camera = engine::Camera::main(*world);
        ASSERT_NE(camera, nullptr);
        const Vec3 at = camera->WorldToViewportPoint(bot.xform->position() + Vec3(0.0f, 1.0f, 0.0f));
        ASSERT_GT(at.z, 0.0f);
        const int kx = int(at.x * kWidth), ky = int((1.0f - at.y) * kHeight);
        ASSERT_TRUE(kx > 0 && kx < kWidth && ky > 0 && ky < kHeight) << kx << ", " << ky;

        const std::vector<uint8_t> shown = Draw(render);
        ASSERT_GT(particles.liveCount(), 0u);
        particles.SceneUnloaded(); // every particle gone, the rest of the frame the same
        const std::vector<uint8_t> plain = Draw(render);

        int near = 0, far = 0, hitColoured = 0;
        const int radius = kHeight / 5;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const Pixel a = At(shown, x, y), b = At(plain, x, y);
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 24) {
                    continue;
                }
                const bool close = (x - kx) * (x - kx) + (y - ky) * (y - ky) <= radius * radius;
                (close ? near : far) += 1;
                hitColoured += close && c.looksRight(a) && !c.looksRight(b);
            }
        }
        // Streamed only when a check fails.
        const auto kept = [&] {
            return " (frames kept at " + Keep(shown, std::string(c.name) + "_shown") + " and " +
                   Keep(plain, std::string(c.name) + "_plain") + ")";
        };
        EXPECT_GT(near, 200) << "the effects show where the victim fell" << kept();
        EXPECT_LT(far, near / 4) << "and hardly anywhere else" << kept();
        EXPECT_GT(hitColoured, 40) << "in the colours of the hit" << kept();
        TearDown();
    }
}

} // namespace
