#pragma once

#include "platform/core/math.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Most fighters one match may hold (the `maxPlayer` setting). The crowd grows to hold any roster; this is
/// the largest one the simulation is measured and kept fast for.
inline constexpr int kMaxRoster = 256;

/// A box standing on the map: walls and cover block walking; fighters walk around them.
struct MapObstacle {
    Vec3 center{0.0f};     ///< World position of the box centre, metres.
    Vec3 size{1.0f};       ///< Full extents along the box's own axes, metres, each > 0.
    float yaw = 0.0f;      ///< Turn about the up axis, degrees.
    bool lowCover = false; ///< Waist-high cover (shots pass over in the renderer's eyes); false: a full wall.
};

/// Scenery with no effect on walking or physics; the renderer decides what a kind looks like.
struct MapDecor {
    std::string kind;
    Vec3 position{0.0f};
    float yaw = 0.0f;
    float scale = 1.0f;
};

/// One map as loaded from `data/maps/<name>.json`: the scene it serves, its walkable ground, obstacles,
/// spawn points and the match-manager settings it overrides. Plain data; copy freely.
struct MapData {
    std::string scene;         ///< Scene name ("_Scene1", "Menu", ...).
    std::string file;          ///< Path it was loaded from (for messages); empty for maps built in code.
    Vec2 groundSize{10.0f};    ///< Ground rectangle width (x) and depth (z), metres.
    Vec2 groundCenter{0.0f};   ///< Ground rectangle centre on x and z.
    float groundHeight = 0.0f; ///< Ground surface height (y).
    std::vector<MapObstacle> obstacles;
    bool hasSpawnArea = false;     ///< False for scenes without a roster (the menu stage).
    std::vector<Vec3> spawnPoints; ///< In the order the match manager indexes them.
    std::vector<MapDecor> decor;
    /// Match-manager overrides by field name (`maxPlayer`, `aiRange`, ...); bools are stored as 0 or 1.
    std::map<std::string, double> settings;

    /// The override of `key`, or `fallback` when the map gives none.
    int SettingInt(std::string_view key, int fallback) const;
    float SettingFloat(std::string_view key, float fallback) const;
    bool SettingBool(std::string_view key, bool fallback) const;
};

/// Outcome of loading a map: `map` is set on success, otherwise `error` names the file and what is wrong.
struct MapLoadResult {
    std::optional<MapData> map;
    std::string error;
    bool ok() const { return map.has_value(); }
};

/// Parses a map from JSON text; `file` is only used in messages.
MapLoadResult ParseMapData(std::string_view json, std::string file);
/// Loads a map file. A missing, unreadable or malformed file gives a failed result, never an exception.
MapLoadResult LoadMapFile(const std::string& path);
/// The shipped map file of a scene: `<data>/maps/<scene>.json`.
std::string MapPath(std::string_view scene);
/// Folder of the shipped maps.
std::string MapsDirectory();

} // namespace engine
