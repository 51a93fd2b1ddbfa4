// Cost of the match screen: floating labels per frame, leaderboard refreshes and a whole match end (which
// writes the profile).
#include "match/game_manager.h"
#include "match/player_info.h"
#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/advertising.h"
#include "platform/store/profile.h"
#include "ui/client_hud.h"
#include "ui/common_interface.h"
#include "ui/match_screen.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Sets up a world with a game manager, a camera and the match HUD, which each benchmark below
// builds for itself before its timed loop. The templates are registered before the screen is built
// from them, and one world step runs at the end so that first-frame work stays out of the timings.
// The benchmarks then drive the HUD directly or through further world steps.
struct Screen {
    engine::World world{engine::WorldDef{.fixedFrameTime = 1.0f / 60.0f}};
    match::GameManager* manager = nullptr;
    ui::CommonInterface* hud = nullptr;

    Screen() {
        engine::Log::SetQuiet(true);
        ui::RegisterMatchScreenTemplates();
        manager = &world.CreateObject("GameManager").AddComponent<match::GameManager>();
        manager->isTutorial = true;
        engine::GameObject& cam = world.CreateObject("Main Camera");
        cam.transform().SetPositionAndRotation(engine::Vec3(0, 20, -14), engine::Euler(55, 0, 0));
        cam.AddComponent<engine::Camera>();
        hud = ui::BuildMatchScreen(world, ui::MatchMode::Arena).GetComponent<ui::CommonInterface>();
        // An empty list keeps joysticks plugged into the machine from affecting the HUD.
        hud->joystickNames = [] { return std::vector<std::string>{}; };
        world.Step();
    }
};

void FloatingLabels(benchmark::State& state) {
    Screen s;
    for (int i = 0; i < state.range(0); ++i) {
        engine::GameObject& fighter = s.world.CreateObject("Fighter");
        // Lays fighters out ten to a row, 2 apart: number 0 stands at (-9, -9) and number 99 at
        // (9, 9).
        fighter.transform().SetPosition(engine::Vec3(float(i % 10) * 2 - 9, 0, float(i / 10) * 2 - 9));
        s.hud->CreateHud(fighter.transform(), false, "Bot " + std::to_string(i), 1);
    }
    for (auto _ : state) {
        s.world.Step();
    }
    state.SetLabel("frames with " + std::to_string(state.range(0)) + " labels");
}
BENCHMARK(FloatingLabels)->Arg(6)->Arg(50)->Arg(100);

void LeaderboardRefresh(benchmark::State& state) {
    Screen s;
    s.hud->InitLeaderboard();
    std::vector<std::shared_ptr<match::PlayerInfo>> roster;
    for (int i = 0; i < state.range(0); ++i) {
        auto p = std::make_shared<match::PlayerInfo>(i + 1);
        p->name = "P" + std::to_string(i);
        // Scores fall by 10 per entry, so the roster starts in descending order. The last entry is
        // the player, and the loop passes that same entry as roster.back().
        p->score = 5000 - i * 10;
        p->isPlayer = i == int(state.range(0)) - 1;
        roster.push_back(p);
    }
    for (auto _ : state) {
        s.hud->UpdateLeaderboard(roster, *roster.back());
        benchmark::DoNotOptimize(s.hud->playerScore);
    }
}
BENCHMARK(LeaderboardRefresh)->Arg(6)->Arg(100);

void ArenaMatchEnd(benchmark::State& state) {
    char pattern[] = "/tmp/arena-ui-bench-XXXXXX";
    // mkdtemp writes the final name into pattern itself, so the later uses of pattern refer to the
    // created directory.
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary profile directory");
        return;
    }
    engine::Profile::SetDirectory(pattern);
    {
        // The inner scope destroys the screen and its world before the profile is closed and its
        // directory deleted.
        Screen s;
        for (auto _ : state) {
            s.hud->EndMatch(300, 75, 4, 4);
        }
    }
    engine::Advertising::Reset(); // the interstitials every third end asked for
    engine::Profile::Close();
    std::filesystem::remove_all(pattern);
}
BENCHMARK(ArenaMatchEnd)->Unit(benchmark::kMillisecond);

} // namespace
