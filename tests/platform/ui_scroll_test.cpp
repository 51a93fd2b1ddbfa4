// A scrolled list: ten rows of buttons in a window three rows high. Rows outside the window take no presses,
// a finger drag scrolls, the keyboard focus brings its row into view, and the scroll stays inside the content.

#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_hit_test.h"
#include "platform/ui/ui_navigation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Builds the list so that its numbers are easy to follow: at offset 0 the window shows rows 0 to
// 2, and a growing offset moves the content up, as far as 700 for rows 7 to 9.
class ScrollRectTest : public ::testing::Test {
protected:
    static constexpr float kRow = 100.0f;

    ScrollRectTest() {
        Screen::SetSize(1280, 720);
        auto& rect = root.AddComponent<RectTransform>();
        rect.anchorMin = Vec2(0.0f);
        rect.anchorMax = Vec2(1.0f);
        rect.sizeDelta = Vec2(0.0f);
        root.AddComponent<Canvas>();
        GameObject& window = world.CreateObject("Window", &root.transform());
        auto& windowRect = window.AddComponent<RectTransform>();
        windowRect.sizeDelta = Vec2(400.0f, 3 * kRow); // centred: y from 210 to 510
        scroll = &window.AddComponent<ScrollRect>();
        GameObject& content = world.CreateObject("Content", &window.transform());
        auto& contentRect = content.AddComponent<RectTransform>();
        contentRect.anchorMin = Vec2(0.0f, 1.0f);
        contentRect.anchorMax = Vec2(1.0f, 1.0f);
        // With anchors and pivot at the top, the content hangs from the window's upper edge, and a
        // change of height moves only its lower end.
        contentRect.pivot = Vec2(0.5f, 1.0f);
        contentRect.sizeDelta = Vec2(0.0f, 10 * kRow);
        scroll->content = &contentRect;
        for (int i = 0; i < 10; ++i) {
            GameObject& row = world.CreateObject("Row " + std::to_string(i), &content.transform());
            auto& r = row.AddComponent<RectTransform>();
            r.anchorMin = Vec2(0.0f, 1.0f);
            r.anchorMax = Vec2(1.0f, 1.0f);
            r.pivot = Vec2(0.5f, 1.0f);
            r.sizeDelta = Vec2(0.0f, kRow);
            // Row i starts i rows below the content's top: row 3 begins 300 down, exactly at the
            // window's lower edge while nothing is scrolled.
            r.anchoredPosition = Vec2(0.0f, -kRow * float(i));
            row.AddComponent<Button>();
            rows.push_back(&row);
        }
        world.Step();
    }

    // Compares heights only. The 0.01 allows for float rounding when a row lies flush with an
    // edge.
    bool InWindow(const GameObject& row) const {
        const UiRect view = scroll->GetComponent<RectTransform>()->WorldRect();
        const UiRect r = row.GetComponent<RectTransform>()->WorldRect();
        return r.min.y >= view.min.y - 0.01f && r.max().y <= view.max().y + 0.01f;
    }

    // Declared first because input and root are initialised from it.
    World world;
    InputSystem& input = InputSystem::Of(world);
    GameObject& root = world.CreateObject("Screen");
    ScrollRect* scroll = nullptr;
    std::vector<GameObject*> rows;
};

TEST_F(ScrollRectTest, RowsOutsideTheWindowTakeNoPress) {
    const Vec2 belowWindow{640.0f, 160.0f}; // where row 3 would be drawn without the clipping: 510 - 350
    EXPECT_EQ(HitTestControl(world, belowWindow), nullptr);
    // Row 0 spans 410 to 510, so this is its centre.
    EXPECT_EQ(HitTestControl(world, Vec2(640.0f, 460.0f)), rows[0]);
}

TEST_F(ScrollRectTest, AFingerDragScrollsWithinTheContent) {
    input.touchscreen().Begin(0, Vec2(640.0f, 300.0f));
    world.Step();
    input.touchscreen().Move(0, Vec2(640.0f, 450.0f));
    world.Step();
    // The content follows the finger: 150 up from 300 to 450 scrolls by 150.
    EXPECT_FLOAT_EQ(scroll->offset(), 150.0f);
    input.touchscreen().Move(0, Vec2(640.0f, 2000.0f)); // far past the bottom of the content
    world.Step();
    EXPECT_FLOAT_EQ(scroll->offset(), scroll->maxOffset());
    // Ten rows of content less the three that fit in the window.
    EXPECT_FLOAT_EQ(scroll->maxOffset(), 7 * kRow);
    input.touchscreen().End(0, Vec2(640.0f, 2000.0f));
    world.Step();
    world.Step();

    // A drag that starts outside the window scrolls nothing.
    input.touchscreen().Begin(1, Vec2(100.0f, 300.0f));
    world.Step();
    // x = 100 is left of the window, which spans 440 to 840. The finger moves down because the
    // list is at its end: if the drag counted, the offset would fall to 500, whereas an upward one
    // would be hidden by the limit.
    input.touchscreen().Move(1, Vec2(100.0f, 100.0f));
    world.Step();
    EXPECT_FLOAT_EQ(scroll->offset(), 7 * kRow);
}

TEST_F(ScrollRectTest, TheFocusScrollsItsRowIntoViewAndAShrunkContentPullsTheScrollBack) {
    auto& navigation = UiNavigation::Of(world);
    navigation.Focus(rows[6]);
    world.Step();
    EXPECT_TRUE(InWindow(*rows[6]));
    EXPECT_FLOAT_EQ(scroll->offset(), 4 * kRow); // just enough: row 6 at the bottom of the window
    navigation.Focus(rows[1]);
    world.Step();
    EXPECT_TRUE(InWindow(*rows[1]));
    // Coming from below, row 1 stops at the top of the window: its upper edge is 100 down the
    // content.
    EXPECT_FLOAT_EQ(scroll->offset(), 1 * kRow);

    // Without this the focused row 1 could pull the scroll back by itself and hide what is tested
    // next.
    navigation.Focus(nullptr);
    scroll->ScrollTo(700.0f);
    scroll->content->sizeDelta.y = 4 * kRow;
    world.Step();
    // Four rows in a window of three leave a range of 100, so the frame brings the offset down
    // from 700.
    EXPECT_FLOAT_EQ(scroll->offset(), 1 * kRow);
}

} // namespace
} // namespace engine
