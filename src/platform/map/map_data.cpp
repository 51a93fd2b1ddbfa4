#include "platform/map/map_data.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace engine {
namespace {

using nlohmann::json;

// Thrown only inside ParseMapData and caught there; carries the key path and what is wrong with it.
struct BadKey {
    std::string message;
};

[[noreturn]] void Fail(const std::string& key, const std::string& what) {
    throw BadKey{"key '" + key + "' " + what};
}

const json* Member(const json& object, const char* name, const std::string& path, bool required) {
    auto it = object.find(name);
    if (it == object.end()) {
        if (required) {
            Fail(path + name, "is missing");
        }
        return nullptr;
    }
    return &*it;
}

float Number(const json& value, const std::string& key) {
    if (!value.is_number()) {
        Fail(key, "must be a number, got " + value.dump());
    }
    return value.get<float>();
}

template <int N> glm::vec<N, float> Vector(const json& value, const std::string& key) {
    if (!value.is_array() || value.size() != N) {
        Fail(key, "must be an array of " + std::to_string(N) + " numbers, got " + value.dump());
    }
    glm::vec<N, float> out{};
    for (int i = 0; i < N; ++i) {
        out[i] = Number(value[size_t(i)], key + "[" + std::to_string(i) + "]");
    }
    return out;
}

MapObstacle ParseObstacle(const json& entry, const std::string& key) {
    if (!entry.is_object()) {
        Fail(key, "must be an object");
    }
    MapObstacle box;
    box.center = Vector<3>(*Member(entry, "center", key + ".", true), key + ".center");
    box.size = Vector<3>(*Member(entry, "size", key + ".", true), key + ".size");
    if (box.size.x <= 0.0f || box.size.y <= 0.0f || box.size.z <= 0.0f) {
        Fail(key + ".size", "must be positive on every axis");
    }
    if (const json* yaw = Member(entry, "yaw", key + ".", false)) {
        box.yaw = Number(*yaw, key + ".yaw");
    }
    if (const json* kind = Member(entry, "kind", key + ".", false)) {
        if (*kind == "cover") {
            box.lowCover = true;
        } else if (*kind != "wall") {
            Fail(key + ".kind", "must be \"wall\" or \"cover\", got " + kind->dump());
        }
    }
    return box;
}

void ParseInto(const json& root, MapData& map) {
    if (!root.is_object()) {
        Fail("<root>", "must be an object");
    }
    const json& scene = *Member(root, "scene", "", true);
    if (!scene.is_string() || scene.get<std::string>().empty()) {
        Fail("scene", "must be a non-empty string");
    }
    map.scene = scene.get<std::string>();

    const json& ground = *Member(root, "ground", "", true);
    map.groundSize = Vector<2>(*Member(ground, "size", "ground.", true), "ground.size");
    if (map.groundSize.x <= 0.0f || map.groundSize.y <= 0.0f) {
        Fail("ground.size", "must be positive");
    }
    if (const json* c = Member(ground, "center", "ground.", false)) {
        map.groundCenter = Vector<2>(*c, "ground.center");
    }
    if (const json* h = Member(ground, "height", "ground.", false)) {
        map.groundHeight = Number(*h, "ground.height");
    }

    if (const json* obstacles = Member(root, "obstacles", "", false)) {
        if (!obstacles->is_array()) {
            Fail("obstacles", "must be an array");
        }
        for (size_t i = 0; i < obstacles->size(); ++i) {
            map.obstacles.push_back(ParseObstacle((*obstacles)[i], "obstacles[" + std::to_string(i) + "]"));
        }
    }

    if (const json* area = Member(root, "spawnArea", "", false)) {
        map.hasSpawnArea = true;
        const json& points = *Member(*area, "points", "spawnArea.", true);
        if (!points.is_array()) {
            Fail("spawnArea.points", "must be an array");
        }
        for (size_t i = 0; i < points.size(); ++i) {
            map.spawnPoints.push_back(Vector<3>(points[i], "spawnArea.points[" + std::to_string(i) + "]"));
        }
    }

    if (const json* decor = Member(root, "decor", "", false)) {
        if (!decor->is_array()) {
            Fail("decor", "must be an array");
        }
        for (size_t i = 0; i < decor->size(); ++i) {
            const std::string key = "decor[" + std::to_string(i) + "]";
            const json& entry = (*decor)[i];
            MapDecor d;
            const json& kind = *Member(entry, "kind", key + ".", true);
            if (!kind.is_string()) {
                Fail(key + ".kind", "must be a string");
            }
            d.kind = kind.get<std::string>();
            d.position = Vector<3>(*Member(entry, "position", key + ".", true), key + ".position");
            if (const json* yaw = Member(entry, "yaw", key + ".", false)) {
                d.yaw = Number(*yaw, key + ".yaw");
            }
            if (const json* scale = Member(entry, "scale", key + ".", false)) {
                d.scale = Number(*scale, key + ".scale");
            }
            map.decor.push_back(std::move(d));
        }
    }

    if (const json* settings = Member(root, "settings", "", false)) {
        if (!settings->is_object()) {
            Fail("settings", "must be an object");
        }
        for (const auto& [name, value] : settings->items()) {
            if (value.is_boolean()) {
                map.settings[name] = value.get<bool>() ? 1.0 : 0.0;
            } else if (value.is_number()) {
                map.settings[name] = value.get<double>();
            } else {
                Fail("settings." + name, "must be a number or a bool, got " + value.dump());
            }
        }
    }
}

} // namespace

int MapData::SettingInt(std::string_view key, int fallback) const {
    auto it = settings.find(std::string(key));
    return it == settings.end() ? fallback : int(it->second);
}

float MapData::SettingFloat(std::string_view key, float fallback) const {
    auto it = settings.find(std::string(key));
    return it == settings.end() ? fallback : float(it->second);
}

bool MapData::SettingBool(std::string_view key, bool fallback) const {
    auto it = settings.find(std::string(key));
    return it == settings.end() ? fallback : it->second != 0.0;
}

MapLoadResult ParseMapData(std::string_view text, std::string file) {
    MapLoadResult result;
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        result.error = file + ": malformed JSON: " + e.what();
        return result;
    }
    MapData map;
    map.file = file;
    try {
        ParseInto(root, map);
    } catch (const BadKey& bad) {
        result.error = file + ": " + bad.message;
        return result;
    } catch (const json::exception& e) {
        result.error = file + ": " + e.what();
        return result;
    }
    result.map = std::move(map);
    return result;
}

MapLoadResult LoadMapFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {std::nullopt, path + ": cannot open map file"};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseMapData(text.str(), path);
}

std::string MapsDirectory() {
    return std::string(ARENA_DATA_DIR) + "/maps";
}

std::string MapPath(std::string_view scene) {
    return MapsDirectory() + "/" + std::string(scene) + ".json";
}

} // namespace engine
