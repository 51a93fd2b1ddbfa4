/*
 * Counts the owned heroes per skill type and copies the five totals to and from the toolkit's
 * static fields, where index 0 holds skill 1.
 */
#include "frontend/skills.h"

#include "match/tool_kit.h"

#include <algorithm>

namespace frontend {

SkillLevels ComputeSkillLevels(const std::vector<ModelData>& roster, const std::vector<int32_t>& list) {
    SkillLevels levels{};
    // The lists may differ in length; heroes without an entry in both are ignored.
    const size_t heroes = std::min(roster.size(), list.size());
    for (size_t i = 0; i < heroes; ++i) {
        const int32_t type = roster[i].skillType;
        // The range test keeps the index within 0 to 4. Two owned heroes of type 3 give levels[2]
        // == 2.
        if (list[i] == 1 && type >= 1 && type <= kSkillCount) {
            ++levels[size_t(type - 1)];
        }
    }
    return levels;
}

void StoreInToolKit(const SkillLevels& levels) {
    using match::ToolKit;
    ToolKit::skill1Level = levels[0];
    ToolKit::skill2Level = levels[1];
    ToolKit::skill3Level = levels[2];
    ToolKit::skill4Level = levels[3];
    ToolKit::skill5Level = levels[4];
}

SkillLevels FromToolKit() {
    using match::ToolKit;
    return {ToolKit::skill1Level, ToolKit::skill2Level, ToolKit::skill3Level, ToolKit::skill4Level,
            ToolKit::skill5Level};
}

} // namespace frontend
