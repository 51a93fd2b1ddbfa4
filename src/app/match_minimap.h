#pragma once

namespace engine {
class GameObject;
class World;
struct MapData;
} // namespace engine

namespace game {

/// The match screen's minimap: a picture of the map's ground, walls and cover and a window onto it that
/// follows the local fighter, under the leaderboard. Returns the minimap widget the match manager aims.
engine::GameObject& BuildMinimap(engine::World& w, engine::GameObject& screen, const engine::MapData& map);

} // namespace game
