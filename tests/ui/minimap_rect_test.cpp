// The match screen's minimap window follows the fighter its minimap names, and stays put without one.

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/mini_map.h"
#include "ui/minimap_rect.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

// The window is 0.2 wide and high, and its corner lies 0.1 below the target's spot on both axes.
// The map spans 200 world units around the origin, so x = 20 lies at 0.5 + 20 / 200 = 0.6 and the
// window starts at 0.5. The height of 3 plays no part.
TEST(MinimapRectTest, WindowIsAFifthOfTheMapCentredOnTheTarget) {
    engine::World world;
    engine::GameObject& screen = world.CreateObject("Minimap");
    auto& map = screen.AddComponent<engine::MiniMap>();
    auto& image = screen.AddComponent<engine::RawImage>();
    auto& rect = screen.AddComponent<MinimapRect>();
    rect.map = &map;
    rect.image = &image;
    engine::GameObject& fighter = world.CreateObject("Fighter");

    // An arbitrary window, so that any write made without a target would show.
    image.uvRect = engine::Vec4(0.1f, 0.2f, 0.3f, 0.4f);
    world.Step();
    EXPECT_EQ(image.uvRect, engine::Vec4(0.1f, 0.2f, 0.3f, 0.4f)) << "no target: the window stays";

    map.OnMessage("SetTarget", &fighter.transform());
    struct Case {
        engine::Vec3 at;
        engine::Vec4 window;
    };
    // The last case stands on the map's corner: the window runs past the picture to -0.1 and is
    // not clamped.
    for (const Case c : {Case{{0, 0, 0}, {0.4f, 0.4f, 0.2f, 0.2f}}, Case{{20, 3, -10}, {0.5f, 0.35f, 0.2f, 0.2f}},
                         Case{{-100, 0, 100}, {-0.1f, 0.9f, 0.2f, 0.2f}}}) {
        fighter.transform().SetLocalPosition(c.at);
        world.Step();
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(image.uvRect[i], c.window[i], 1e-6f) << c.at.x << ", " << c.at.z;
        }
        // The target's own spot on the picture is the window's centre.
        const engine::Vec2 t = map.TextureCoord(c.at);
        EXPECT_NEAR(t.x, image.uvRect.x + 0.1f, 1e-6f);
        EXPECT_NEAR(t.y, image.uvRect.y + 0.1f, 1e-6f);
    }

    world.Destroy(fighter);
    world.Step();
    // This is the x of the last case above.
    EXPECT_NEAR(image.uvRect.x, -0.1f, 1e-6f) << "a target gone leaves the window where it was";
}

} // namespace
} // namespace ui
