#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/map/map_data.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>

namespace {

using namespace engine;

const MapData& LoadedMap(const char* scene) {
    static std::map<std::string, MapData> maps;
    auto it = maps.find(scene);
    if (it == maps.end()) {
        MapLoadResult loaded = LoadMapFile(MapPath(scene));
        if (!loaded.ok()) {
            Log::Line(loaded.error);
            std::abort();
        }
        it = maps.emplace(scene, *loaded.map).first;
    }
    return it->second;
}

// A random point of the Arena's mesh: a spawn point plus up to 12 m, snapped.
Vec3 RandomPoint(const NavMesh& nav, const MapData& map, std::mt19937& rng) {
    std::uniform_int_distribution<size_t> pick(0, map.spawnPoints.size() - 1);
    std::uniform_real_distribution<float> offset(-12.0f, 12.0f);
    const Vec3 p = map.spawnPoints[pick(rng)] + Vec3(offset(rng), 0.0f, offset(rng));
    return nav.Nearest(p, 100.0f).value_or(map.spawnPoints[0]);
}

// One 60 Hz frame of n agents walking the Arena to random destinations, each picking a new one on arrival:
// the crowd steps every third frame and the agents glide in between.
void BM_CrowdUpdate(benchmark::State& state) {
    const int n = int(state.range(0));
    const MapData& map = LoadedMap("_Scene1");
    World world;
    NavMesh& nav = world.AddSystem<NavMesh>();
    if (!nav.Build(map).ok) {
        state.SkipWithError("Arena mesh did not build");
        return;
    }
    std::mt19937 rng(7);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < n; ++i) {
        GameObject& go = world.CreateObject("bot");
        go.transform().SetPosition(RandomPoint(nav, map, rng));
        NavMeshAgent& agent = go.AddComponent<NavMeshAgent>();
        agent.SetSpeed(4.0f);
        agent.SetDestination(RandomPoint(nav, map, rng));
        agents.push_back(&agent);
    }
    // Let the crowd spread out and settle first, as it is mid-match.
    for (int frame = 0; frame < 120; ++frame) {
        nav.Advance(1.0f / 60.0f);
    }
    int frame = 0;
    for (auto _ : state) {
        nav.Advance(1.0f / 60.0f);
        // Bots decide ten times a second, not every frame.
        if (++frame % 6 == 0) {
            for (NavMeshAgent* agent : agents) {
                if (agent->remainingDistance() < 0.5f) {
                    agent->SetDestination(RandomPoint(nav, map, rng));
                }
            }
        }
    }
    state.counters["per_agent"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdUpdate)->Arg(6)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_BuildMesh(benchmark::State& state, const char* scene) {
    const MapData& map = LoadedMap(scene);
    NavMesh nav;
    for (auto _ : state) {
        if (!nav.Build(map).ok) {
            state.SkipWithError("mesh did not build");
            return;
        }
    }
    state.counters["polys"] = nav.polyCount();
}
BENCHMARK_CAPTURE(BM_BuildMesh, Arena, "_Scene1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildMesh, Survival, "_Scene2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildMesh, Online, "_OnlineScene")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildMesh, Menu, "Menu")->Unit(benchmark::kMillisecond);

// Peak resident memory of the process so far (VmHWM), in MB; 0 when unreadable.
double PeakRssMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0.0;
}

// The costliest map a data file may describe: the largest ground, the boxes' footprints adding up to the
// whole ground, each box as tall as allowed and at a different height, so the grid is as deep as it gets.
void BM_BuildLargestAllowedMap(benchmark::State& state) {
    std::string boxes;
    for (int i = 0; i < 100; ++i) {
        const int x = -95 + (i % 10) * 20, z = -95 + (i / 10) * 20, y = i % 20 - 10;
        boxes += std::string(i ? "," : "") + "{\"center\": [" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                 std::to_string(z) + "], \"size\": [20, 10, 20], \"yaw\": " + std::to_string(i * 7 % 90) + "}";
    }
    const MapLoadResult loaded = ParseMapData(
        R"({"scene": "Largest", "ground": {"size": [200, 200]}, "obstacles": [)" + boxes + "]}", "largest.json");
    if (!loaded.ok()) {
        state.SkipWithError(loaded.error.c_str());
        return;
    }
    NavMesh nav;
    for (auto _ : state) {
        nav.Build(*loaded.map);
    }
    state.counters["polys"] = nav.polyCount();
    state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_BuildLargestAllowedMap)->Unit(benchmark::kMillisecond);

} // namespace
