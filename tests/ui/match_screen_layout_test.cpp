/*
 * Lays the match screen out at several screen sizes and checks the resulting rectangles in canvas
 * space. LayoutTest sets the size, builds the screen through HudFixture and opens the popups. One
 * test then holds the rectangles it finds against the canvas, and the other compares the HUD's
 * clusters with one another.
 */
#include "hud_fixture.h"

#include "platform/core/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

bool Inside(const engine::UiRect& inner, const engine::UiRect& outer) {
    // Allows half a canvas unit of rounding at the edges.
    constexpr float kSlack = 0.5f;
    return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
           inner.max().x <= outer.max().x + kSlack && inner.max().y <= outer.max().y + kSlack;
}

// The comparisons are strict, so rectangles that merely share an edge do not count as overlapping.
bool Overlap(const engine::UiRect& a, const engine::UiRect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

// The HUD's own clusters, which must never cover each other on any screen shape.
const char* const kClusters[] = {"Status",   "Time",          "Score",       "Kills",    "Leaderboard", "Kill Feed",
                                 "Joystick", "Attack Button", "Roll Button", "Roll Bar", "Pause Button"};

class LayoutTest : public test::HudFixture, public ::testing::WithParamInterface<engine::Vec2> {
protected:
    void SetUp() override {
        // Has to come before HudFixture::SetUp, because the canvas is fitted to the screen size
        // when the match screen starts.
        engine::Screen::SetSize(int(GetParam().x), int(GetParam().y));
        HudFixture::SetUp();
        // Opened by hand so that the contents of the popups are measured too.
        for (engine::Popup* popup : {hud->pauseRoot, hud->reviveRoot, hud->endRoot}) {
            popup->Open();
        }
    }
    // The size is shared by the process, so later tests need the usual one back.
    void TearDown() override { engine::Screen::SetSize(1280, 720); }

    engine::UiRect CanvasRect() const { return hud->GetComponent<engine::Canvas>()->rect(); }
};

TEST_P(LayoutTest, EverythingShownLiesOnScreen) {
    const engine::UiRect screen = CanvasRect();
    for (auto* rt : hud->gameObject().GetComponentsInChildren<engine::RectTransform>()) {
        const engine::UiRect r = rt->WorldRect();
        EXPECT_TRUE(Inside(r, screen)) << rt->gameObject().name << " at (" << r.min.x << ", " << r.min.y << ") size ("
                                       << r.size.x << ", " << r.size.y << ") on a canvas of " << screen.size.x << " x "
                                       << screen.size.y;
    }
}

TEST_P(LayoutTest, HudClustersKeepApart) {
    std::vector<std::pair<const char*, engine::UiRect>> rects;
    for (const char* name : kClusters) {
        engine::GameObject* go = hud->gameObject().FindChild(name);
        // Clusters are found by object name, so renaming one in the template stops the test here,
        // before the null pointer is used.
        ASSERT_NE(go, nullptr) << name;
        rects.emplace_back(name, go->GetComponent<engine::RectTransform>()->WorldRect());
    }
    for (size_t i = 0; i < rects.size(); ++i) {
        // Starting at i + 1 compares each pair once and never a cluster with itself.
        for (size_t j = i + 1; j < rects.size(); ++j) {
            EXPECT_FALSE(Overlap(rects[i].second, rects[j].second)) << rects[i].first << " covers " << rects[j].first;
        }
    }
}

// A 16:9 phone, a wider phone and a 4:3 tablet.
INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest,
                         ::testing::Values(engine::Vec2(1280, 720), engine::Vec2(2340, 1080), engine::Vec2(1024, 768)));

} // namespace
} // namespace ui
