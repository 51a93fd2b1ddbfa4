// The look of the arena: an island of flagstones walled in brick, on a sandy shore in the sea. Patterns and
// the sea's swell are drawn by the scene shaders: the floor costs a few multiplies a pixel, and the sea is lit
// per vertex, so its pixels cost only their flat colour and the vignette.
#include "app/arena_world.h"

#include "effects/ocrean_effect.h"
#include "platform/core/world.h"
#include "platform/graphics/material.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/map/map_data.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"

#include <algorithm>

namespace game {
namespace {

using engine::GameObject;
using engine::SurfacePattern;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

constexpr float kEdgeWidth = 0.05f;  ///< the brick step at the floor's edge, metres
constexpr float kShoreWidth = 1.6f;  ///< sand between the floor's edge and the water, metres
constexpr float kShoreDrop = 0.35f;  ///< the sand lies this far below the floor
constexpr float kSeaDrop = 0.8f;     ///< the water lies this far below the floor
constexpr float kSeaMargin = 120.0f; ///< the sea reaches this far past the island, so no view meets its edge

void DefineMaterials() {
    engine::Material& ground = engine::Materials::Get("ground");
    ground.color = Vec4(0.55f, 0.74f, 0.42f, 1.0f);
    ground.pattern = SurfacePattern::Tiles;
    ground.patternScale = 2.0f;
    engine::Material& wall = engine::Materials::Get("wall");
    wall.color = Vec4(0.86f, 0.72f, 0.56f, 1.0f);
    wall.pattern = SurfacePattern::Bricks;
    wall.patternScale = 0.9f;
    engine::Material& cover = engine::Materials::Get("cover");
    cover.color = Vec4(0.62f, 0.46f, 0.32f, 1.0f);
    cover.pattern = SurfacePattern::Bricks;
    cover.patternScale = 0.6f;
    engine::Materials::Get("shore").color = Vec4(0.93f, 0.84f, 0.6f, 1.0f);
    engine::Materials::Get("sea_still").color = Vec4(0.12f, 0.42f, 0.62f, 1.0f);
    engine::Material& sea = engine::Materials::Get("sea");
    sea.color = Vec4(0.12f, 0.42f, 0.62f, 1.0f);
    sea.pattern = SurfacePattern::Waves;
    sea.patternScale = 9.0f;
}

engine::MeshRenderer& Look(engine::World& w, const char* name, engine::Transform& parent, Vec3 position, Vec3 scale,
                           engine::PrimitiveKind mesh, const char* material) {
    GameObject& go = w.CreateObject(name, &parent);
    go.transform().SetLocalPosition(position);
    go.transform().SetLocalScale(scale);
    auto& r = go.AddComponent<engine::MeshRenderer>();
    r.mesh = mesh;
    r.materials = {&engine::Materials::Get(material)};
    return r;
}

// Four boxes round a rectangle, none under it: the floor hides whatever lies below it, and drawing that
// first would shade those pixels twice.
void Frame(engine::World& w, engine::Transform& parent, const char* name, Vec2 center, Vec2 inside, float width,
           float top, float bottom, const char* material) {
    const Vec2 half = inside * 0.5f;
    const float y = 0.5f * (top + bottom), h = top - bottom;
    const float cx = center.x, cz = center.y;
    const float across = inside.x + 2.0f * width;
    Look(w, name, parent, Vec3(cx, y, cz + half.y + 0.5f * width), Vec3(across, h, width), engine::PrimitiveKind::Box,
         material);
    Look(w, name, parent, Vec3(cx, y, cz - half.y - 0.5f * width), Vec3(across, h, width), engine::PrimitiveKind::Box,
         material);
    Look(w, name, parent, Vec3(cx + half.x + 0.5f * width, y, cz), Vec3(width, h, inside.y), engine::PrimitiveKind::Box,
         material);
    Look(w, name, parent, Vec3(cx - half.x - 0.5f * width, y, cz), Vec3(width, h, inside.y), engine::PrimitiveKind::Box,
         material);
}

void BuildSea(engine::World& w, engine::Transform& level, const engine::MapData& map) {
    const Vec3 center(map.groundCenter.x, map.groundHeight - kSeaDrop, map.groundCenter.y);
    const Vec3 size(map.groundSize.x + kSeaMargin, 1.0f, map.groundSize.y + kSeaMargin);
    GameObject& sea = w.CreateObject("Ocean", &level);
    auto& ocean = sea.AddComponent<effects::OcreanEffect>();
    ocean.staticOcean =
        &Look(w, "Still Sea", sea.transform(), center, size, engine::PrimitiveKind::Plane, "sea_still").gameObject();
    engine::MeshRenderer& moving =
        Look(w, "Moving Sea", sea.transform(), center, size, engine::PrimitiveKind::Grid, "sea");
    // The floor hides the sea under it from above, and cells drawn there would only fail the depth test: leave
    // out the middle rings that lie wholly under it, but one. A sight line can pass under the floor's edge
    // just over the brick step, a centimetre lower, and meet the water a little way in; that ring is there
    // for it (left out, those pixels would keep an old frame's colour and depth).
    const Vec2 half = 0.5f * map.groundSize;
    const Vec2 cell = Vec2(size.x, size.z) / float(engine::kGridCells);
    moving.hiddenRings = std::max(0, int(std::min(half.x / cell.x, half.y / cell.y)) - 1);
    ocean.dynamicOcean = &moving.gameObject();
}

} // namespace

void BuildArenaWorld(engine::World& w, const engine::MapData& map) {
    DefineMaterials();
    GameObject& level = w.CreateObject("Level");
    GameObject& ground = w.CreateObject("Ground", &level.transform());
    ground.SetLayer(engine::Layer::kStaticWorld);
    ground.transform().SetLocalPosition(Vec3(map.groundCenter.x, map.groundHeight - 0.5f, map.groundCenter.y));
    auto& box = ground.AddComponent<engine::BoxCollider>();
    box.SetSize(Vec3(map.groundSize.x, 1.0f, map.groundSize.y));
    Look(w, "Surface", ground.transform(), Vec3(0.0f, 0.5f, 0.0f), Vec3(map.groundSize.x, 1.0f, map.groundSize.y),
         engine::PrimitiveKind::Plane, "ground");
    // The floor's edge is a brick step down to a sandy shore, whose sides drop into the sea.
    const float floor = map.groundHeight;
    Frame(w, level.transform(), "Edge", map.groundCenter, map.groundSize, kEdgeWidth, floor - 0.01f, floor - kShoreDrop,
          "wall");
    Frame(w, level.transform(), "Shore", map.groundCenter, map.groundSize + Vec2(2.0f * kEdgeWidth), kShoreWidth,
          floor - kShoreDrop, floor - kSeaDrop - 0.5f, "shore");

    for (const engine::MapObstacle& o : map.obstacles) {
        GameObject& block = w.CreateObject(o.lowCover ? "Cover" : "Wall", &level.transform());
        block.SetLayer(engine::Layer::kStaticWorld);
        block.transform().SetPositionAndRotation(o.center, engine::Yaw(o.yaw));
        block.AddComponent<engine::BoxCollider>().SetSize(o.size);
        engine::MeshRenderer& look = Look(w, "Look", block.transform(), Vec3(0.0f), o.size, engine::PrimitiveKind::Box,
                                          o.lowCover ? "cover" : "wall");
        look.gameObject().AddComponent<engine::ContactShadow>();
    }
    BuildSea(w, level.transform(), map);
}

} // namespace game
