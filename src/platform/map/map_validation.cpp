/*
 * Checks maps by building a navigation mesh from each and testing what the build produced. One
 * function judges a single loaded map and gathers its problems in a report; another lists a
 * folder's JSON files, compares them with the required scenes, runs the first on each file that
 * loads and turns the results into printable lines. A bad map is recorded and the run goes on; a
 * folder that cannot be listed ends it.
 */
#include "platform/map/map_validation.h"

#include "platform/map/map_data.h"
#include "platform/nav/nav_mesh.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace engine {
namespace {

// A spawn point further than this from the mesh would put fighters in a wall or outside the map.
constexpr float kSpawnSnapDistance = 1.0f;

std::string Fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

} // namespace

std::string MapReport::Line() const {
    std::string line = name + ": " + (ok ? "ok" : "FAILED") + "  polys " + std::to_string(polys) + "  area " +
                       Fixed(walkableArea, 1) + " m2  spawn points " + std::to_string(spawnPoints) + "  build " +
                       Fixed(buildMs, 1) + " ms";
    for (const std::string& problem : problems) {
        line += "; " + problem;
    }
    return line;
}

MapReport ValidateMap(const MapData& map) {
    MapReport report;
    report.name = map.scene;
    report.spawnPoints = int(map.spawnPoints.size());

    NavMesh nav;
    const NavBuildStatus status = nav.Build(map);
    if (!status.ok) {
        // Without a mesh the figures below have no meaning: they stay 0, and ok keeps its default
        // of false.
        report.problems.push_back(status.message);
        return report;
    }
    report.polys = nav.polyCount();
    report.connectedPolys = nav.ConnectedPolyCount();
    report.walkableArea = nav.walkableArea();
    report.buildMs = nav.buildMilliseconds();

    if (report.connectedPolys != report.polys) {
        report.problems.push_back("walkable area is split: " + std::to_string(report.connectedPolys) + " of " +
                                  std::to_string(report.polys) + " polys reachable from the first");
    }
    if (map.hasSpawnArea && map.spawnPoints.empty()) {
        report.problems.push_back("spawn area has no spawn points");
    }
    for (size_t i = 0; i < map.spawnPoints.size(); ++i) {
        // Nearest() measures a straight distance, height included, so a point 1.5 m above the mesh
        // fails as well. The message spells out 1 m and has to follow the constant.
        if (!nav.Nearest(map.spawnPoints[i], kSpawnSnapDistance)) {
            report.problems.push_back("spawn point " + std::to_string(i) + " is more than 1 m from the mesh");
        }
    }
    report.ok = report.problems.empty();
    return report;
}

MapsValidation ValidateAllMaps(const std::string& directory, const std::vector<std::string>& required) {
    MapsValidation result;
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // If the folder cannot be opened, this overload sets error and gives an end iterator, so the
    // loop is skipped and the check below reports it.
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    if (error) {
        result.lines.push_back(directory + ": cannot list maps: " + error.message());
        result.refusals.push_back(result.lines.back());
        result.lines.push_back("maps: FAILED");
        return result;
    }
    // Directory order is unspecified; sorting makes the report repeatable.
    std::sort(files.begin(), files.end());

    bool allOk = !files.empty();
    for (const std::string& scene : required) {
        // Built from the same directory string as the listed entries, so the two paths compare
        // equal when the file was found.
        const std::filesystem::path path = std::filesystem::path(directory) / (scene + ".json");
        if (std::find(files.begin(), files.end(), path) == files.end()) {
            result.lines.push_back(path.string() + ": required map is missing (the " + scene + " scene loads it)");
            result.refusals.push_back(result.lines.back());
            allOk = false;
        }
    }
    for (const auto& path : files) {
        MapLoadResult loaded = LoadMapFile(path.string());
        MapReport report;
        if (loaded.ok()) {
            report = ValidateMap(*loaded.map);
        } else {
            report.name = path.filename().string();
            report.problems.push_back(loaded.error);
        }
        allOk = allOk && report.ok;
        // A file that did not load has no figures; its load error is the whole line.
        result.lines.push_back(loaded.ok() ? report.Line() : loaded.error);
        if (!report.ok) {
            result.refusals.push_back(result.lines.back());
        }
        result.reports.push_back(std::move(report));
    }
    // An empty folder already made allOk false; this adds the reason, after any missing required
    // maps.
    if (files.empty()) {
        result.lines.push_back(directory + ": no map files");
        result.refusals.push_back(result.lines.back());
    }
    result.ok = allOk;
    result.lines.push_back(std::string("maps: ") + (allOk ? "ok" : "FAILED") + " (" + std::to_string(files.size()) +
                           " checked)");
    return result;
}

} // namespace engine
