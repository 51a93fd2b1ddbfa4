#pragma once

#include <string>
#include <vector>

namespace engine {

struct MapData;

/// What validating one map found. `ok` when the mesh builds, every spawn point snaps within 1 m and the
/// walkable area is one connected region; otherwise `problems` says what failed, one entry each.
struct MapReport {
    std::string name; ///< Scene name, or the file name when the file did not load.
    bool ok = false;
    std::vector<std::string> problems;
    int polys = 0;
    int connectedPolys = 0;
    float walkableArea = 0.0f; ///< Square metres.
    int spawnPoints = 0;
    double buildMs = 0.0;

    /// One line: name, status, figures and the problems.
    std::string Line() const;
};

/// Outcome of validating every map of a folder; `lines` holds one line per map and then the overall status,
/// `refusals` the lines of the maps that failed or are missing.
struct MapsValidation {
    bool ok = false;
    std::vector<MapReport> reports;
    std::vector<std::string> lines;
    std::vector<std::string> refusals;
};

/// Builds the map's navigation mesh and checks it; never throws, never asserts on bad data.
MapReport ValidateMap(const MapData& map);
/// Loads and validates every `*.json` of `directory`, in file-name order. A file that does not load is
/// reported by its name with the load error; an empty or missing folder fails, and so does a scene of
/// `required` whose `<scene>.json` is not there.
MapsValidation ValidateAllMaps(const std::string& directory, const std::vector<std::string>& required = {});

} // namespace engine
