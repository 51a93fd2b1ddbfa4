/*
 * Walks the roster and writes the requirement and roster index of locked heroes into the fields of
 * ToolKit.
 */
#include "frontend/hero_tasks.h"

#include "match/tool_kit.h"

namespace frontend {

void RegisterHeroTasks(const std::vector<ModelData>& roster, const std::vector<int32_t>& list) {
    using match::ToolKit;
    for (size_t i = 0; i < roster.size(); ++i) {
        // `list` overrides the roster's own flag as far as it reaches: with five heroes and three
        // entries, the last two use `unlocked`.
        const bool unlocked = i < list.size() ? list[i] != 0 : roster[i].unlocked;
        if (unlocked) {
            continue;
        }
        const ModelData& hero = roster[i];
        const int32_t index = int32_t(i);
        // Zero or less means no task of that kind, and a locked hero without any registers
        // nothing. The amount and the index are set together, so the pair belongs to one hero.
        if (hero.requiredTotalKills > 0) {
            ToolKit::requiredTotalKills = hero.requiredTotalKills;
            ToolKit::totalKillsIndex = index;
        } else if (hero.requiredKills > 0) {
            ToolKit::requiredKills = hero.requiredKills;
            ToolKit::killsIndex = index;
        } else if (hero.requiredScore > 0) {
            ToolKit::requiredScore = hero.requiredScore;
            ToolKit::scoreIndex = index;
        } else if (hero.requiredTime > 0) {
            ToolKit::requiredTime = hero.requiredTime;
            ToolKit::timeIndex = index;
        }
    }
}

} // namespace frontend
