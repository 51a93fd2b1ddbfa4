/*
 * Draws a loaded map as flat coloured shapes and builds the widget that shows a part of it in the
 * top right corner of the match screen. One object carries all three parts: the MiniMap picture,
 * the RawImage that displays it, and the MinimapRect that holds pointers to both.
 */
#include "app/match_minimap.h"

#include "platform/core/world.h"
#include "platform/map/map_data.h"
#include "platform/ui/image.h"
#include "platform/ui/mini_map.h"
#include "platform/ui/rect_transform.h"
#include "ui/minimap_rect.h"
#include "ui/ui_builder.h"

namespace game {

using engine::Vec2;
using engine::Vec4;

engine::GameObject& BuildMinimap(engine::World& w, engine::GameObject& screen, const engine::MapData& map) {
    using namespace ui::build;
    engine::GameObject& frame = Node(w, screen.transform(), "Minimap",
                                     {.anchor = {1, 1}, .pivot = {1, 1}, .position = {-30, -470}, .size = {240, 240}});
    auto& picture = frame.AddComponent<engine::MiniMap>();
    picture.shapes.push_back(
        {.center = map.groundCenter, .size = map.groundSize, .color = Vec4(0.55f, 0.78f, 0.42f, 1)});
    for (const engine::MapObstacle& o : map.obstacles) {
        // Height is dropped and world z becomes the picture's y: an obstacle centred at (3, 1, 7)
        // is drawn at (3, 7).
        picture.shapes.push_back({.center = Vec2(o.center.x, o.center.z),
                                  .size = Vec2(o.size.x, o.size.z),
                                  .yaw = o.yaw,
                                  .color = o.lowCover ? Vec4(0.62f, 0.46f, 0.32f, 1) : Vec4(0.86f, 0.74f, 0.58f, 1)});
    }
    auto& window = frame.AddComponent<engine::RawImage>();
    // A plain pointer to the component beside it, so the picture must stay as long as the image
    // does.
    window.texture = &picture;
    // Until the local fighter is placed the window shows the middle of the map.
    window.uvRect = ui::MinimapRect::WindowAt(map.groundCenter.x, map.groundCenter.y);
    auto& follow = frame.AddComponent<ui::MinimapRect>();
    follow.map = &picture;
    follow.image = &window;
    return frame;
}

} // namespace game
