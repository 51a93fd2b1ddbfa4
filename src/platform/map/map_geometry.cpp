/*
 * Flattens a map into one triangle soup: the ground rectangle first, as triangles 0 and 1, then
 * twelve triangles for each obstacle box. Every face is appended as a quad by one helper, which
 * keeps vertices, indices and surface tags in step.
 */
#include "platform/map/map_geometry.h"

#include "platform/map/map_data.h"

namespace engine {
namespace {

void AddQuad(MapGeometry& g, Vec3 a, Vec3 b, Vec3 c, Vec3 d, MapGeometry::Surface surface) {
    // a, b, c, d go round the quad so that (b - a) x (c - a) points out of the solid.
    const int base = int(g.vertices.size());
    g.vertices.insert(g.vertices.end(), {a, b, c, d});
    g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    g.surfaces.insert(g.surfaces.end(), {surface, surface});
}

void AddBox(MapGeometry& g, const MapObstacle& box) {
    const Quat turn = Yaw(box.yaw);
    const Vec3 h = box.size * 0.5f;
    // The signs pick a corner in the box's own axes; it is turned before the centre is added, so
    // the box spins about its middle.
    auto corner = [&](float sx, float sy, float sz) { return box.center + turn * Vec3(sx * h.x, sy * h.y, sz * h.z); };
    const auto s = MapGeometry::Surface::Obstacle;
    AddQuad(g, corner(-1, 1, -1), corner(-1, 1, 1), corner(1, 1, 1), corner(1, 1, -1), s);     // top
    AddQuad(g, corner(-1, -1, -1), corner(1, -1, -1), corner(1, -1, 1), corner(-1, -1, 1), s); // bottom
    AddQuad(g, corner(-1, -1, 1), corner(1, -1, 1), corner(1, 1, 1), corner(-1, 1, 1), s);     // +z
    AddQuad(g, corner(1, -1, -1), corner(-1, -1, -1), corner(-1, 1, -1), corner(1, 1, -1), s); // -z
    AddQuad(g, corner(1, -1, 1), corner(1, -1, -1), corner(1, 1, -1), corner(1, 1, 1), s);     // +x
    AddQuad(g, corner(-1, -1, -1), corner(-1, -1, 1), corner(-1, 1, 1), corner(-1, 1, -1), s); // -x
}

} // namespace

MapGeometry BuildMapGeometry(const MapData& map) {
    MapGeometry g;
    const Vec2 h = map.groundSize * 0.5f;
    const Vec2 c = map.groundCenter;
    const float y = map.groundHeight;
    AddQuad(g, {c.x - h.x, y, c.y - h.y}, {c.x - h.x, y, c.y + h.y}, {c.x + h.x, y, c.y + h.y},
            {c.x + h.x, y, c.y - h.y}, MapGeometry::Surface::Ground);
    for (const MapObstacle& box : map.obstacles) {
        AddBox(g, box);
    }
    return g;
}

} // namespace engine
