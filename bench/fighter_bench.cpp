// Frame cost of a real Arena match as the roster grows: every bot thinks, walks and throws, and the local
// player is driven by the autopilot, so the figures cover fighters, projectiles, pickups and deaths.
#include "app/game_setup.h"
#include "app/match_scenes.h"
#include "bots/autopilot.h"
#include "match/game_manager.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/profile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

int g_roster = 6;

bool Register() {
    static const bool ok = [] {
        engine::Log::SetQuiet(true);
        const auto dir = std::filesystem::temp_directory_path() / ("fighter-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine::Profile::SetDirectory(dir.string());
        return game::RegisterGame().ok;
    }();
    return ok;
}

void BM_ArenaFrame(benchmark::State& state) {
    if (!Register()) {
        state.SkipWithError("the game data does not load");
        return;
    }
    g_roster = int(state.range(0));
    engine::World world(engine::WorldDef{.fixedFrameTime = 1.0f / 60.0f});
    engine::Random::Seed(7);
    game::InstallSystems(world);
    bots::Autopilot pilot(engine::InputSystem::Of(world).AddDevice<engine::ScriptedInput>());
    game::SetMatchManagerHook([](match::GameManager& gm) { gm.maxPlayer = g_roster; });
    if (!engine::SceneManager::LoadScene("_Scene1")) {
        state.SkipWithError("no Arena scene");
        return;
    }
    // Two seconds in: everybody has started, walked off the spawn points and the first pickups lie about.
    while (world.time() < 2.0) {
        pilot.Tick();
        world.Step();
    }
    for (auto _ : state) {
        pilot.Tick();
        world.Step();
    }
    game::SetMatchManagerHook(nullptr);
    state.counters["fighters"] = double(g_roster);
    // Seconds per fighter per frame (shown with the unit prefix benchmark picks).
    state.counters["per_fighter_frame"] = benchmark::Counter(
        double(g_roster), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ArenaFrame)->Arg(6)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond)->Iterations(1800);

} // namespace
