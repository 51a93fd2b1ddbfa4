/*
 * Turns the roster's JSON file into the list of heroes, in two stages. A strict read checks the
 * structure and each known key and stops at the first fault with one line of text. CheckRoster
 * returns just that line, while LoadRoster logs it and gives an empty list, or goes on to drop
 * heroes whose model template cannot be loaded. Nothing is cached, so each call reads the file
 * again.
 */
#include "frontend/model_data.h"

#include "platform/core/log.h"
#include "platform/data/data_dir.h"
#include "platform/data/json_file.h"
#include "platform/scene/resources.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

namespace frontend {

std::string DefaultRosterPath() {
    return engine::DataPath("heroes.json");
}

namespace {

constexpr size_t kMaxHeroes = 64;
// Below the int32_t maximum of 2147483647, so the narrowing cast in ReadRoster loses nothing.
constexpr int64_t kMaxCount = 1000000000; ///< prices, kill, score and time tasks

// After a fault, `heroes` may still hold the entries read before it, so test `error` first.
struct RosterRead {
    std::vector<ModelData> heroes;
    std::string error; ///< "<file>: ..." naming the key and what it accepts; empty when the file is sound
};

// Reads every entry strictly, so a damaged roster is one line that names its fault, never an exception.
RosterRead ReadRoster(const std::string& path) {
    RosterRead out;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        out.error = path + ": cannot be read";
        return out;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    engine::JsonRead read = engine::ParseJson(text, path);
    if (!read.ok()) {
        out.error = read.error;
        return out;
    }
    const nlohmann::json& doc = read.doc;
    // The order of the tests matters: the key is looked up only once the document is known to be
    // an object, and the size is read only from an array.
    if (!doc.is_object() || !doc.contains("heroes") || !doc["heroes"].is_array() || doc["heroes"].empty() ||
        doc["heroes"].size() > kMaxHeroes) {
        out.error = path + ": key 'heroes' must be an array of 1 to " + std::to_string(kMaxHeroes) + " heroes";
        return out;
    }
    const nlohmann::json& heroes = doc["heroes"];
    for (size_t i = 0; i < heroes.size(); ++i) {
        const nlohmann::json& entry = heroes[i];
        // The quote stays open so that each message can add its key and close it, as in "key
        // 'heroes[2].price' must be a whole number from 0 to 1000000000".
        const std::string at = path + ": key 'heroes[" + std::to_string(i) + "]";
        if (!entry.is_object()) {
            out.error = at + "' must be an object";
            return out;
        }
        ModelData hero;
        const auto text = [&](const char* key, std::string& target) {
            const auto it = entry.find(key);
            if (it == entry.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
                out.error = at + "." + key + "' must be a non-empty string";
                return false;
            }
            target = it->get<std::string>();
            return true;
        };
        // An absent key is fine and leaves the default of ModelData. A present one must be a JSON
        // integer, so 5.0 and "5" are both refused.
        const auto whole = [&](const char* key, int32_t& target, int64_t hi) {
            const auto it = entry.find(key);
            if (it == entry.end()) {
                return true;
            }
            if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > hi) {
                out.error = at + "." + key + "' must be a whole number from 0 to " + std::to_string(hi);
                return false;
            }
            target = int32_t(it->get<int64_t>());
            return true;
        };
        // The chain stops at the first reader that returns false, which has already filled in
        // `error`. `requiredShare` accepts only 0 or 1, and `skillType` 0 to 5.
        if (!text("modelName", hero.modelName) || !text("name", hero.name) || !whole("price", hero.price, kMaxCount) ||
            !whole("requiredShare", hero.requiredShare, 1) ||
            !whole("requiredTotalKills", hero.requiredTotalKills, kMaxCount) ||
            !whole("requiredKills", hero.requiredKills, kMaxCount) ||
            !whole("requiredScore", hero.requiredScore, kMaxCount) ||
            !whole("requiredTime", hero.requiredTime, kMaxCount) || !whole("skillType", hero.skillType, 5)) {
            return out;
        }
        if (const auto it = entry.find("unlocked"); it != entry.end()) {
            if (!it->is_boolean()) {
                out.error = at + ".unlocked' must be true or false";
                return out;
            }
            hero.unlocked = it->get<bool>();
        }
        out.heroes.push_back(std::move(hero));
    }
    return out;
}

} // namespace

// Covers the file alone; a hero with an unknown model template still passes, and only LoadRoster
// notices it.
std::string CheckRoster(const std::string& path) {
    return ReadRoster(path).error;
}

std::vector<ModelData> LoadRoster(const std::string& path) {
    RosterRead read = ReadRoster(path);
    if (!read.error.empty()) {
        engine::Log::Line(read.error);
        return {};
    }
    std::vector<ModelData> roster;
    // A hero left out moves the later ones down by one place: without the second, the third gets
    // index 1. The menu uses these resulting positions as hero indices.
    for (ModelData& hero : read.heroes) {
        if (!engine::Resources::Load(hero.modelName)) {
            engine::Log::Line(path + ": hero \"" + hero.name + "\" left out, no model template \"" + hero.modelName +
                              "\"");
            continue;
        }
        // Moved only after the template test, because the log line above still needs the names.
        roster.push_back(std::move(hero));
    }
    return roster;
}

} // namespace frontend
