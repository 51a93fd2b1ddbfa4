#pragma once

#include "frontend/model_data.h"

#include <cstdint>
#include <vector>

namespace frontend {

/// Registers the unlock tasks of the locked heroes for the coming match in the toolkit: per locked hero
/// only its first task (total kills, kills, score, time) counts, and of several heroes with a task of the
/// same kind the last in roster order wins. Nothing is cleared first.
void RegisterHeroTasks(const std::vector<ModelData>& roster, const std::vector<int32_t>& list);

} // namespace frontend
