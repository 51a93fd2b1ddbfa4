#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

/// One hero of the roster, as the shop sells or unlocks it.
struct ModelData {
    std::string modelName; ///< the hero's model template
    std::string name;      ///< localization term of the display name
    bool unlocked = false; ///< owned from the start; replaced by the stored list at menu start
    int32_t price = 0;     ///< above 0: for sale for coins
    int32_t requiredShare = 0;
    int32_t requiredTotalKills = 0;
    int32_t requiredKills = 0;
    int32_t requiredScore = 0;
    int32_t requiredTime = 0;
    int32_t skillType = 0; ///< skill 1 to 5 this hero adds a level to; 0 for none
};

/// The shipped roster file, `<data>/heroes.json`.
std::string DefaultRosterPath();

/// Checks a roster file strictly: "" when sound, else one line naming the file, the key and what it accepts.
std::string CheckRoster(const std::string& path);

/// The hero roster from a JSON file {"heroes": [...]} in roster order. A hero whose model template is not
/// registered is left out with one log line naming it, so the rest of the shop still works; a file that
/// fails CheckRoster gives an empty roster and that line in the log.
std::vector<ModelData> LoadRoster(const std::string& path);

} // namespace frontend
