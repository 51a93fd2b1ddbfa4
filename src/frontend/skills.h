#pragma once

#include "frontend/model_data.h"

#include <array>
#include <cstdint>
#include <vector>

namespace frontend {

inline constexpr int kSkillCount = 5;
using SkillLevels = std::array<int32_t, kSkillCount>;

/// Levels of the five skills: every owned hero (entry 1 of `list`) adds one to the skill its roster entry
/// names; a skill type outside 1 to 5 adds nothing.
SkillLevels ComputeSkillLevels(const std::vector<ModelData>& roster, const std::vector<int32_t>& list);

/// The levels as the toolkit carries them into the next match, and back.
void StoreInToolKit(const SkillLevels& levels);
SkillLevels FromToolKit();

} // namespace frontend
