#pragma once

namespace engine {
class World;
struct MapData;
} // namespace engine

namespace game {

/// The static world of a match map as the player sees it and the physics knows it: the island's flagstone
/// floor with its colliders, brick walls and low cover with their contact shadows, the sandy shore and the
/// sea round it (still or moving by the quality level). Under a "Level" object.
void BuildArenaWorld(engine::World& w, const engine::MapData& map);

} // namespace game
