#include "frontend/model_data.h"

#include "platform/core/log.h"
#include "platform/scene/resources.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace frontend {

std::string DefaultRosterPath() {
    return std::string(ARENA_DATA_DIR) + "/heroes.json";
}

std::vector<ModelData> LoadRoster(const std::string& path) {
    std::ifstream file(path);
    const nlohmann::json doc = nlohmann::json::parse(file, nullptr, false);
    if (!file.is_open() || doc.is_discarded() || !doc.contains("heroes") || !doc["heroes"].is_array()) {
        engine::Log::Line(path + ": not a hero roster (an object with a \"heroes\" array)");
        return {};
    }
    std::vector<ModelData> roster;
    for (const nlohmann::json& entry : doc["heroes"]) {
        ModelData hero;
        hero.modelName = entry.value("modelName", "");
        hero.name = entry.value("name", "");
        hero.unlocked = entry.value("unlocked", false);
        hero.price = entry.value("price", 0);
        hero.requiredShare = entry.value("requiredShare", 0);
        hero.requiredTotalKills = entry.value("requiredTotalKills", 0);
        hero.requiredKills = entry.value("requiredKills", 0);
        hero.requiredScore = entry.value("requiredScore", 0);
        hero.requiredTime = entry.value("requiredTime", 0);
        hero.skillType = entry.value("skillType", 0);
        if (!engine::Resources::Load(hero.modelName)) {
            engine::Log::Line(path + ": hero \"" + hero.name + "\" left out, no model template \"" + hero.modelName +
                              "\"");
            continue;
        }
        roster.push_back(std::move(hero));
    }
    return roster;
}

} // namespace frontend
