#pragma once

#include "platform/physics/layer_matrix.h"

#include <string>
#include <vector>

namespace game {

/// What loading the game's data found: one line per file, "ok" or the refusal naming the file, the key and
/// what is accepted; `refusals` holds only the refusals.
struct DataReport {
    bool ok = false;
    std::vector<std::string> lines;
    std::vector<std::string> refusals;
};

/// Loads and checks every data file play needs, through the loaders play itself uses: the physics layers
/// (into `layers`), the terms, the fighter and menu animation controllers, and every map of the maps folder,
/// each map's navigation mesh built and checked; the match maps must be there. `arena-sim --validate-maps`
/// prints the lines, play refuses to start on any refusal.
DataReport LoadGameData(engine::LayerMatrix& layers);

} // namespace game
