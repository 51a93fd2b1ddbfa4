/*
 * Turns a map's JSON text into a MapData, or into one error line that names the file and the
 * offending key. LoadMapFile reads the file and hands its text to ParseMapData, which walks the
 * document through ParseInto. The small helpers below each check one value and throw BadKey
 * through Fail at the first problem, so parsing stops there and no exception of this kind leaves
 * ParseMapData. The ground is read before the objects placed on it, because their limits are
 * worked out from its size, centre and height.
 */
#include "platform/map/map_data.h"

#include "platform/data/data_dir.h"
#include "platform/data/json_file.h"

#include <nlohmann/json.hpp>

#include <cmath>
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

// Returns null only for an absent optional key; a required one throws instead, so callers
// dereference that result without a test. `path` is the prefix for messages and brings its own
// trailing dot, as in "ground.". Callers make sure `object` is a JSON object first, so a wrong
// type is not reported as a missing key.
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

// The accepted span of one number; `above` excludes `lo` itself (sizes must be positive).
struct Range {
    double lo;
    double hi;
    bool above = false;

    bool Holds(double v) const { return (above ? v > lo : v >= lo) && v <= hi; }
    std::string Text() const {
        return (above ? "above " + Short(lo) + " up to " : "from " + Short(lo) + " to ") + Short(hi);
    }
    // Stream formatting keeps six significant digits and drops trailing zeros, so 200.0 reads
    // "200" in a message. The text is for messages only; the checks use the full value.
    static std::string Short(double v) {
        std::ostringstream out;
        out << v;
        return out.str();
    }
};

// Sizes and places are bounded so that the navigation build stays small: its grid covers every box at
// 0.25 m x 0.2 m cells, so the ground is at most 200 m a side, boxes stand on it or at most 10 m past its
// edge, and nothing rises or sinks more than 10 m from the ground.
constexpr Range kGroundSide{0.0, 200.0, true};
constexpr Range kPlace{-1000.0, 1000.0};
constexpr Range kHeight{-100.0, 100.0};
constexpr Range kBoxSide{0.0, 200.0, true};
constexpr double kRise = 10.0;
constexpr Range kYaw{-360.0, 360.0};
constexpr Range kScale{0.0, 100.0, true};
constexpr double kObstacleMargin = 10.0;
constexpr size_t kMaxObstacles = 500;
constexpr size_t kMaxSpawnPoints = 256;
constexpr size_t kMaxDecor = 1000;

// A value quoted in a refusal, cut short so the line stays one readable line.
std::string Shown(const json& value) {
    std::string text = value.dump();
    return text.size() > 40 ? text.substr(0, 40) + "..." : text;
}

// The range is checked on the double, before any caller narrows it to float. Integers and
// fractions are both accepted; a number inside a string is not.
double Number(const json& value, const std::string& key, Range range) {
    if (!value.is_number()) {
        Fail(key, "must be a number " + range.Text() + ", got " + Shown(value));
    }
    const double v = value.get<double>();
    if (!range.Holds(v)) {
        Fail(key, "must be a number " + range.Text() + ", got " + Range::Short(v));
    }
    return v;
}

// The array must hold exactly N entries; extra ones are refused, not ignored. Each entry is
// checked under its own key, so a bad depth is reported as "ground.size[1]".
template <int N> glm::vec<N, float> Vector(const json& value, const std::string& key, Range range) {
    if (!value.is_array() || value.size() != N) {
        Fail(key, "must be an array of " + std::to_string(N) + " numbers, got " + Shown(value));
    }
    glm::vec<N, float> out{};
    for (int i = 0; i < N; ++i) {
        out[i] = float(Number(value[size_t(i)], key + "[" + std::to_string(i) + "]", range));
    }
    return out;
}

// Every place stands at most kRise above or below the ground, so the grid stays shallow.
Vec3 Position(const json& value, const std::string& key, float groundHeight) {
    // kPlace bounds all three components first, then the height gets the tighter span around the
    // ground. With the ground at 5, y may run from -5 to 15.
    const Vec3 p = Vector<3>(value, key, kPlace);
    const Range rise{groundHeight - kRise, groundHeight + kRise};
    if (!rise.Holds(p.y)) {
        Fail(key + "[1]", "must be a height " + rise.Text() + " (the ground's +-10 m), got " + Range::Short(p.y));
    }
    return p;
}

// Hands back the same array it was given, so a caller can check and bind it in one expression. The
// count is tested before any entry is parsed, which keeps an oversized list from being walked.
const json& Array(const json& value, const std::string& key, size_t most) {
    if (!value.is_array()) {
        Fail(key, "must be an array");
    }
    if (value.size() > most) {
        Fail(key, "holds " + std::to_string(value.size()) + " entries; at most " + std::to_string(most));
    }
    return value;
}

// Every match-manager setting a map may override, with what it accepts. The roster is bounded by the
// crowd's capacity, so every fighter walks on the navigation mesh.
enum class SettingKind { Whole, Number, Flag };
struct SettingRange {
    const char* name;
    SettingKind kind;
    Range range;
};
const SettingRange kSettings[] = {
    {"maxPlayer", SettingKind::Whole, {1.0, double(kMaxRoster)}},
    {"fakePlayer", SettingKind::Whole, {0.0, 1000.0}},
    {"maxItem", SettingKind::Whole, {0.0, 1000.0}},
    {"maxEnergy", SettingKind::Whole, {0.0, 1000.0}},
    {"itemWave", SettingKind::Whole, {1.0, 100.0}},
    {"energyWave", SettingKind::Whole, {1.0, 100.0}},
    {"itemSpawnRate", SettingKind::Number, {0.0, 3600.0}},
    {"energySpawnRate", SettingKind::Number, {0.0, 3600.0}},
    {"aiRange", SettingKind::Number, {0.0, 1000.0}},
    {"aiIdleRange", SettingKind::Number, {0.0, 1000.0}},
    {"matchTime", SettingKind::Whole, {1.0, 3600.0}},
    {"isSurvival", SettingKind::Flag, {0.0, 1.0}},
    {"isTutorial", SettingKind::Flag, {0.0, 1.0}},
    {"online", SettingKind::Flag, {0.0, 1.0}},
};

std::string SettingNames() {
    std::string names;
    for (const SettingRange& s : kSettings) {
        names += (names.empty() ? "" : ", ") + std::string(s.name);
    }
    return names;
}

// Every kind of setting comes back as a double, the one type the settings map stores. The name
// must match a table entry exactly, including case.
double Setting(const std::string& name, const json& value) {
    const std::string key = "settings." + name;
    for (const SettingRange& s : kSettings) {
        if (name != s.name) {
            continue;
        }
        if (s.kind == SettingKind::Flag) {
            if (value.is_boolean()) {
                return value.get<bool>() ? 1.0 : 0.0;
            }
            // JSON numbers compare by value, so 1 and 1.0 both pass as true, while the string "1"
            // equals neither number and is refused.
            if (value != 0 && value != 1) {
                Fail(key, "must be true or false, got " + Shown(value));
            }
            return value.get<double>();
        }
        const double v = Number(value, key, s.range);
        // Looks at the value, not at how it was written: 3.0 is accepted for "itemWave" and 3.5 is
        // refused.
        if (s.kind == SettingKind::Whole && v != std::floor(v)) {
            Fail(key, "must be a whole number " + s.range.Text() + ", got " + Range::Short(v));
        }
        return v;
    }
    // Fail never returns, so the function needs no return value after the loop.
    Fail(key, "is not a setting (one of " + SettingNames() + ")");
}

// Reads the ground's size, centre and height from `map`, so those must be filled in before the
// first obstacle is parsed.
MapObstacle ParseObstacle(const json& entry, const std::string& key, const MapData& map) {
    if (!entry.is_object()) {
        Fail(key, "must be an object");
    }
    MapObstacle box;
    box.center = Position(*Member(entry, "center", key + ".", true), key + ".center", map.groundHeight);
    box.size = Vector<3>(*Member(entry, "size", key + ".", true), key + ".size", kBoxSide);
    // kBoxSide lets every side reach 200, which suits the footprint; the height has this lower
    // limit of its own.
    if (box.size.y > kRise) {
        Fail(key + ".size[1]", "must be a height above 0 up to 10, got " + Range::Short(box.size.y));
    }
    if (const json* yaw = Member(entry, "yaw", key + ".", false)) {
        box.yaw = float(Number(*yaw, key + ".yaw", kYaw));
    }
    if (const json* kind = Member(entry, "kind", key + ".", false)) {
        // A `kind` that is not a string equals neither word, so it ends in the same refusal as an
        // unknown one. "wall" needs no action because lowCover starts out false.
        if (*kind == "cover") {
            box.lowCover = true;
        } else if (*kind != "wall") {
            Fail(key + ".kind", "must be \"wall\" or \"cover\", got " + Shown(*kind));
        }
    }
    // A box far off the ground would stretch the navigation grid over empty space.
    for (int axis : {0, 2}) {
        // The ground's 2D vectors keep z in their y component, hence the switch for axis 2. For a
        // ground 40 m wide centred on x = 5, half is 20 + 10 = 30, so a box centre may have x from
        // -25 to 35.
        const double half = (axis == 0 ? map.groundSize.x : map.groundSize.y) * 0.5 + kObstacleMargin;
        const double centre = axis == 0 ? map.groundCenter.x : map.groundCenter.y;
        const float v = box.center[axis];
        if (v < centre - half || v > centre + half) {
            Fail(key + ".center[" + std::to_string(axis) + "]",
                 "must lie on the ground or at most 10 m past its edge, from " + Range::Short(centre - half) + " to " +
                     Range::Short(centre + half) + ", got " + Range::Short(v));
        }
    }
    return box;
}

// Fills `map` step by step and throws on the first bad key, so after a throw `map` may be partly
// filled and must be discarded. Unknown keys are passed over, except under "settings", where they
// are an error.
void ParseInto(const json& root, MapData& map) {
    if (!root.is_object()) {
        Fail("<root>", "must be an object");
    }
    const json& scene = *Member(root, "scene", "", true);
    // The type is tested first because get<std::string>() throws the library's own exception on
    // other types, and its message would not name the key in our form.
    if (!scene.is_string() || scene.get<std::string>().empty()) {
        Fail("scene", "must be a non-empty string");
    }
    map.scene = scene.get<std::string>();

    const json& ground = *Member(root, "ground", "", true);
    if (!ground.is_object()) {
        Fail("ground", "must be an object");
    }
    map.groundSize = Vector<2>(*Member(ground, "size", "ground.", true), "ground.size", kGroundSide);
    // Centre and height are optional; without them the MapData defaults of 0 stay in force.
    if (const json* c = Member(ground, "center", "ground.", false)) {
        map.groundCenter = Vector<2>(*c, "ground.center", kPlace);
    }
    if (const json* h = Member(ground, "height", "ground.", false)) {
        map.groundHeight = float(Number(*h, "ground.height", kHeight));
    }

    if (const json* obstacles = Member(root, "obstacles", "", false)) {
        Array(*obstacles, "obstacles", kMaxObstacles);
        // The build rasterizes every box's footprint, overlaps included, so their sum is what costs.
        double footprint = 0.0;
        // Inside this block `ground` is the area in square metres and hides the JSON object of the
        // same name.
        const double ground = double(map.groundSize.x) * map.groundSize.y;
        for (size_t i = 0; i < obstacles->size(); ++i) {
            const std::string key = "obstacles[" + std::to_string(i) + "]";
            map.obstacles.push_back(ParseObstacle((*obstacles)[i], key, map));
            footprint += double(map.obstacles.back().size.x) * map.obstacles.back().size.z;
            // Tested after each box, so the message names the one that crosses the limit. On a 20
            // x 30 m ground (600 m2), two boxes of 20 x 20 m add up to 800, and the error points
            // at obstacles[1].
            if (footprint > ground) {
                Fail(key + ".size", "brings the boxes' footprints to " + Range::Short(footprint) +
                                        " m2; together they may cover at most the ground's " + Range::Short(ground) +
                                        " m2");
            }
        }
    }

    if (const json* area = Member(root, "spawnArea", "", false)) {
        if (!area->is_object()) {
            Fail("spawnArea", "must be an object");
        }
        // The key's presence alone sets the flag: an empty "points" list is accepted and gives a
        // spawn area with no points, but leaving "points" out is an error.
        map.hasSpawnArea = true;
        const json& points = Array(*Member(*area, "points", "spawnArea.", true), "spawnArea.points", kMaxSpawnPoints);
        for (size_t i = 0; i < points.size(); ++i) {
            map.spawnPoints.push_back(
                Position(points[i], "spawnArea.points[" + std::to_string(i) + "]", map.groundHeight));
        }
    }

    if (const json* decor = Member(root, "decor", "", false)) {
        Array(*decor, "decor", kMaxDecor);
        for (size_t i = 0; i < decor->size(); ++i) {
            const std::string key = "decor[" + std::to_string(i) + "]";
            const json& entry = (*decor)[i];
            if (!entry.is_object()) {
                Fail(key, "must be an object");
            }
            MapDecor d;
            const json& kind = *Member(entry, "kind", key + ".", true);
            // Any string is accepted as a decor kind; only its type is checked here.
            if (!kind.is_string()) {
                Fail(key + ".kind", "must be a string");
            }
            d.kind = kind.get<std::string>();
            d.position = Position(*Member(entry, "position", key + ".", true), key + ".position", map.groundHeight);
            if (const json* yaw = Member(entry, "yaw", key + ".", false)) {
                d.yaw = float(Number(*yaw, key + ".yaw", kYaw));
            }
            if (const json* scale = Member(entry, "scale", key + ".", false)) {
                d.scale = float(Number(*scale, key + ".scale", kScale));
            }
            map.decor.push_back(std::move(d));
        }
    }

    if (const json* settings = Member(root, "settings", "", false)) {
        if (!settings->is_object()) {
            Fail("settings", "must be an object");
        }
        for (const auto& [name, value] : settings->items()) {
            map.settings[name] = Setting(name, value);
        }
    }
}

} // namespace

// The cast drops any fraction, so a stored 2.5 reads as 2. The key is copied into a std::string
// because the map's default ordering can only look up by its own key type.
int MapData::SettingInt(std::string_view key, int fallback) const {
    auto it = settings.find(std::string(key));
    return it == settings.end() ? fallback : int(it->second);
}

float MapData::SettingFloat(std::string_view key, float fallback) const {
    auto it = settings.find(std::string(key));
    return it == settings.end() ? fallback : float(it->second);
}

// Flags are stored as 0 or 1, but any non-zero override reads as true.
bool MapData::SettingBool(std::string_view key, bool fallback) const {
    auto it = settings.find(std::string(key));
    return it == settings.end() ? fallback : it->second != 0.0;
}

MapLoadResult ParseMapData(std::string_view text, std::string file) {
    MapLoadResult result;
    JsonRead read = ParseJson(text, file);
    if (!read.ok()) {
        result.error = std::move(read.error);
        return result;
    }
    const json& root = read.doc;
    // Built in a local and moved into the result only once everything has parsed, so a failed
    // result never carries half a map.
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
    // Binary mode hands the bytes to the parser without line-ending translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {std::nullopt, path + ": cannot open map file"};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseMapData(text.str(), path);
}

std::string MapsDirectory() {
    return DataPath("maps");
}

// Only joins the parts; nothing checks that the file exists until LoadMapFile tries to open it.
std::string MapPath(std::string_view scene) {
    return MapsDirectory() + "/" + std::string(scene) + ".json";
}

} // namespace engine
