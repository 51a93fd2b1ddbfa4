// The game in a window: the logo, the menu and the matches it starts, with sound and the player's controls;
// `--mode` goes straight into an Arena or Survival match, or the online lobby. Without a display it plays a short match
// headless, the local fighter on the autopilot, and prints the leaderboard as it goes; `--headless` with no `--mode`
// runs the logo and the menu headless. With --script it plays a UI script (docs/ui_script.md) in the window or
// headless.

#include "app/arena_options.h"
#include "app/game_setup.h"
#include "app/online_setup.h"
#include "app/real_time_stepper.h"
#include "app/script_cheats.h"
#include "bots/autopilot.h"
#include "bots/revive_chooser.h"
#include "effects/fps_display.h"
#include "fighter/hero_models.h"
#include "fighter/hero_rig.h"
#include "frontend/quality_options.h"
#include "frontend/window_preferences.h"
#include "match/game_manager.h"
#include "match/player_info.h"
#include "platform/camera/quality_settings.h"
#include "platform/cli/command_line.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"
#include "platform/net/network.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/profile.h"
#include "platform/ui/popup.h"
#include "platform/ui/ui_script_runner.h"
#include "ui/common_interface.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#if ARENA_HAS_WINDOW
#include "platform/audio/audio_source.h"
#include "platform/core/random.h"
#include "platform/graphics/particle_system.h"
#include "platform/input/input.h"
#include "platform/render/app_pause.h"
#include "platform/render/frame_stats.h"
#include "platform/render/png_writer.h"
#include "platform/render/render_system.h"
#include "platform/render/sdl_audio_device.h"
#include "platform/render/sdl_input.h"
#include "platform/render/touch_controls_drawer.h"
#include "platform/render/ui_tree_drawer.h"
#include "platform/render/window.h"
#include "platform/services/share_service.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#endif

namespace {

using Options = app::ArenaOptions;

// The game's data and templates; every refused data file is one line.
bool RegisterGame() {
    const game::SetupResult setup = game::RegisterGame();
    for (const std::string& line : setup.errors) {
        std::fprintf(stderr, "arena: %s\n", line.c_str());
    }
    return setup.ok;
}

// Diagnostic lines go to the log file in the profile's directory (or the one ARENA_LOG_FILE names); the
// terminal shows them only when asked.
void ConfigureLog(const Options& options) {
    if (!options.profile.empty()) {
        engine::Profile::SetDirectory(options.profile);
    }
    engine::Log::SetQuiet(!options.verbose);
    const char* named = std::getenv("ARENA_LOG_FILE");
    if (!named || !*named) {
        std::error_code ignored; // an unwritable directory is reported when the file cannot be opened
        std::filesystem::create_directories(engine::Profile::Directory(), ignored);
        engine::Log::SetFile(engine::Profile::Directory() + "/arena.log");
    }
}

// Everything the first scene needs before it loads. The menu writes the profile defaults itself; a match
// started straight from the command line has no menu before it.
void PrepareStart(const Options& options) {
    if (options.mode.empty() && !options.heroSheet) {
        frontend::QualityOptions::forcedLevel = options.quality;
        return;
    }
    if (options.quality >= 0) {
        engine::QualitySettings::SetQualityLevel(options.quality);
    }
    game::WriteProfileDefaults();
}

// The application starts with its logo and then the menu; `--mode` goes straight into a match.
bool LoadFirstScene(const Options& options) {
    const char* scene = options.heroSheet            ? "HeroSheet"
                        : options.mode.empty()       ? "Logo"
                        : options.mode == "survival" ? "_Scene2"
                        : options.mode == "pvp"      ? "_MatchMaking"
                                                     : "_Scene1";
    if (!engine::SceneManager::LoadScene(scene)) {
        std::fprintf(stderr, "arena: the scene %s is not registered\n", scene);
        return false;
    }
    return true;
}

void PrintLeaderboard(double time) {
    const match::GameManager* gm = match::GameManager::Instance;
    if (!gm) {
        std::printf("t=%5.1fs  no match manager\n", time);
        return;
    }
    std::printf("t=%5.1fs  %zu fighters%s\n", time, gm->playerList.size(),
                gm->isSurvival ? (", " + std::to_string(gm->surviverCount()) + " left").c_str() : "");
    // Ranks are refreshed only when scores change, so order a copy by score here.
    std::vector<const match::PlayerInfo*> board;
    for (const auto& record : gm->playerList) {
        if (record) {
            board.push_back(record.get());
        }
    }
    std::stable_sort(board.begin(), board.end(), [](const auto* a, const auto* b) { return a->score > b->score; });
    for (size_t place = 0; place < board.size(); ++place) {
        const match::PlayerInfo& r = *board[place];
        const bool you = r.isPlayer && !r.isBot;
        if (place < 5 || you) {
            std::printf("  %zu. %-14s score %6d  kills %2d  level %d%s%s\n", place + 1, r.name.c_str(), r.score,
                        r.kills, r.level, r.isDead ? "  (down)" : "", you ? "  <- you" : "");
        }
    }
    std::fflush(stdout);
}

// The script's steps, or one line on stderr saying why there are none.
std::optional<std::vector<engine::ScriptStep>> LoadScript(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream source;
    if (!file || !(source << file.rdbuf())) {
        std::fprintf(stderr, "arena: the script %s cannot be read\n", path.c_str());
        return std::nullopt;
    }
    engine::ParsedScript parsed = engine::ParseUiScript(source.str(), path);
    if (!parsed.ok()) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return std::nullopt;
    }
    return std::move(parsed.steps);
}

// One step of a scripted run before a frame: false once the script has ended, with the exit code set.
bool ScriptContinues(engine::UiScriptRunner& runner, int& exitCode) {
    switch (runner.BeforeFrame()) {
    case engine::UiScriptRunner::Status::Running:
        return true;
    case engine::UiScriptRunner::Status::Done:
        exitCode = 0;
        return false;
    case engine::UiScriptRunner::Status::Failed:
        std::fprintf(stderr, "%s\n", runner.failure().c_str());
        exitCode = 1;
        return false;
    }
    return false;
}

// A headless world with the game's systems and its first scene, nobody at the controls yet.
bool StartIn(engine::World& world, const Options& options) {
    game::InstallSystems(world);
    PrepareStart(options);
    return LoadFirstScene(options);
}

// Headless with a script: the chosen match, nobody on the controls but the script, until the script ends.
int RunHeadlessScript(const Options& options) {
    auto steps = LoadScript(options.script);
    if (!steps) {
        return 1;
    }
    if (!RegisterGame()) {
        return 1;
    }
    engine::World world;
    // The script reads the screen as a person would (labels, what is visible), so the picture's work runs.
    world.SetDrawn(true);
    if (!StartIn(world, options)) {
        return 1;
    }
    engine::UiScriptHooks hooks;
    hooks.cheat = game::RunCheat;
    engine::UiScriptRunner runner(world, std::move(*steps), std::move(hooks));
    int exitCode = 0;
    // Online the service's answers come in wall time, so there the script steps at the wall clock's pace, as
    // the window does; stepping as fast as it can, its waits ran out before the service could answer.
    std::optional<app::RealTimeStepper> online;
    while (ScriptContinues(runner, exitCode)) {
        if (!engine::Network::online()) {
            online.reset();
            world.Step();
            continue;
        }
        if (!online) {
            online.emplace(world, engine::WorldDef{}.fixedFrameTime);
        }
        online->Step();
    }
    return exitCode;
}

constexpr double kHeadlessSeconds = 60.0;   ///< game seconds of the headless match
constexpr double kBoardEvery = 5.0;         ///< game seconds between leaderboard prints
constexpr double kHeadlessAppSeconds = 5.0; ///< game seconds of a headless start without a mode

// Nothing is drawn headless, so an asked-for screenshot could never be written.
bool RefuseHeadlessScreenshot(const Options& options, const char* why) {
    if (options.screenshot.empty()) {
        return false;
    }
    std::fprintf(stderr, "arena: %s; no screenshot can be taken, so %s is not written\n", why,
                 options.screenshot.c_str());
    return true;
}

// The application headless: the logo and the menu run as in the window, with nobody at the controls.
int RunHeadlessApp(const Options& options, const char* why) {
    if (RefuseHeadlessScreenshot(options, why)) {
        return 1;
    }
    const double seconds = options.exitAfter >= 0.0 ? options.exitAfter : kHeadlessAppSeconds;
    std::printf("arena: %s; starting the game headless for %.0f seconds of game time\n", why, seconds);
    if (!RegisterGame()) {
        return 1;
    }
    engine::World world;
    if (!StartIn(world, options)) {
        return 1;
    }
    while (world.time() < seconds) {
        world.Step();
    }
    std::printf("arena: in the scene %s\n", engine::SceneManager::ActiveScene().c_str());
    return 0;
}

// A match headless, the local fighter on the autopilot (the Arena when no mode was asked for).
int RunHeadless(Options options, const char* why) {
    // The lobby has no autopilot: headless it runs like the menu, for a few seconds of game time.
    if (options.mode == "pvp") {
        return RunHeadlessApp(options, why);
    }
    if (RefuseHeadlessScreenshot(options, why)) {
        return 1;
    }
    if (options.mode.empty()) {
        options.mode = "arena";
    }
    std::printf("arena: %s; running the %s match headless for %.0f seconds of game time, you on the autopilot\n", why,
                options.mode == "survival" ? "Survival" : "Arena", kHeadlessSeconds);
    if (!RegisterGame()) {
        return 1;
    }
    engine::World world;
    game::InstallSystems(world);
    // Nobody holds the controls here, so the autopilot plays the local fighter, revive choice included.
    world.AddSystem<bots::AutopilotDriver>(engine::InputSystem::Of(world).AddDevice<engine::ScriptedInput>());
    world.AddSystem<bots::ReviveChooser>();
    PrepareStart(options);
    if (!LoadFirstScene(options)) {
        return 1;
    }
    double nextBoard = kBoardEvery;
    const auto ended = [] {
        const ui::CommonInterface* hud = ui::CommonInterface::Instance;
        return hud && hud->endRoot && hud->endRoot->isOpen();
    };
    while (world.time() < kHeadlessSeconds && !ended()) {
        world.Step();
        if (world.time() >= nextBoard) {
            PrintLeaderboard(world.time());
            nextBoard += kBoardEvery;
        }
    }
    if (ended()) {
        PrintLeaderboard(world.time());
        std::printf("the match is over\n");
    }
    return 0;
}

} // namespace

#if ARENA_HAS_WINDOW
namespace {

using namespace engine;

void InstallSound(World& world) {
    std::string error;
    if (auto device = SdlAudioDevice::Open(error)) {
        Audio::For(world).SetDevice(std::move(device));
    } else {
        std::fprintf(stderr, "arena: no sound output (%s); sounds are only recorded\n", error.c_str());
    }
}

// The scene transition's fade, drawn over everything as it clears.
void DrawFade(ImGuiLayer& ui) {
    const SceneManager::Fade& fade = SceneManager::CurrentFade();
    if (fade.startedAt < 0.0 || fade.seconds <= 0.0f) {
        return;
    }
    const float t = float(World::Current().realTime() - fade.startedAt) / fade.seconds;
    if (t >= 1.0f) {
        return;
    }
    const Vec4 c{Vec3(fade.color), fade.color.w * (1.0f - std::max(t, 0.0f))};
    ui.drawList().AddRectFilled({0, 0}, {float(Screen::width()), float(Screen::height())},
                                ImGui::ColorConvertFloat4ToU32({c.x, c.y, c.z, c.w}));
}

// The frame-rate readout in the lower left corner, while F3 has it shown.
void DrawFrameRate(ImGuiLayer& ui) {
    const effects::FPSDisplay* fps = effects::FPSDisplay::Instance;
    if (!fps || !effects::FPSDisplay::shown) {
        return;
    }
    const float h = float(Screen::height());
    const float size = float(effects::FPSDisplay::FontSize(Screen::height()));
    const ImU32 red = IM_COL32(255, 0, 0, 255);
    ui.drawList().AddText(ui.font(), size, {0.0f, h - 2.0f * size}, red,
                          effects::FPSDisplay::QualityLine(QualitySettings::GetQualityLevel()).c_str());
    ui.drawList().AddText(ui.font(), size, {0.0f, h - size}, red,
                          effects::FPSDisplay::FrameLine(fps->deltaTime).c_str());
}

int RunWindowed(const Options& options) {
    std::string error;
    WindowDef def;
    def.settings = frontend::WindowPreferences::Resolve(
        {.settings = options.window, .size = options.sizeGiven, .fullscreen = options.fullscreenGiven});
    std::unique_ptr<Window> window = Window::Open(def, error);
    if (!window) {
        if (!options.script.empty()) {
            std::printf("arena: no display (%s); the script runs headless\n", error.c_str());
            return RunHeadlessScript(options);
        }
        return RunHeadless(options, ("no display (" + error + ")").c_str());
    }
    if (!RegisterGame()) {
        return 1;
    }
    World world;
    game::InstallSystems(world);
    // Each window plays a match of its own: two windows on one machine would otherwise draw the same spawn
    // points and stand their fighters on one spot. A fixed-frame run keeps the fixed state, so a picture script
    // plays out the same every time.
    if (!options.fixedFrame) {
        world.EnsureSystem<RandomGenerator>().Seed(std::random_device{}());
    }
    auto& render = world.AddSystem<RenderSystem>(*window);
    world.SetDrawn(true);
    if (!render.Init()) {
        std::fprintf(stderr, "arena: the renderer could not be built (see the log)\n");
        return 1;
    }
    if (options.passTimes) {
        render.passTimer().Enable();
    }
    // Effects are for the eyes only: the window's world alone gets particles, on a stream of their own.
    ParticleSystemDef particles;
    particles.seed = world.EnsureSystem<RandomGenerator>().seed() ^ 0xEFFEC75ull;
    world.AddSystem<ParticleSystem>(particles);
    InputSystem& inputSystem = InputSystem::Of(world);
    render.AddUiDrawer(
        [&inputSystem, &world](ImGuiLayer& ui) { DrawTouchControls(ui.drawList(), inputSystem.touchKit(), world); });
    // After the controls, so the pause and end windows dim them like the rest of the match.
    render.AddUiDrawer([](ImGuiLayer& ui) { DrawUiTree(ui.drawList(), ui.font()); });
    render.AddUiDrawer(DrawFade);
    render.AddUiDrawer(DrawFrameRate);
    SdlInput input(inputSystem, *window);
    std::optional<UiScriptRunner> script;
    if (!options.script.empty()) {
        auto steps = LoadScript(options.script);
        if (!steps) {
            return 1;
        }
        UiScriptHooks hooks;
        hooks.requestCapture = [&render] { render.RequestCapture(); };
        hooks.cheat = game::RunCheat;
        hooks.writeCapture = [&render](const std::string& file) {
            std::string why;
            if (!render.hasCapture()) {
                return std::string("no frame was captured");
            }
            WritePng(file, render.captureWidth(), render.captureHeight(), render.capture(), why);
            return why;
        };
        script.emplace(world, std::move(*steps), std::move(hooks));
    }
    int scriptExit = 0;
    bool scriptEnded = false;
    InstallSound(world);
    // A share from the shop lands on the desktop's clipboard, ready to paste.
    ShareService::SetHandler([](const std::string& text) { SDL_SetClipboardText(text.c_str()); });
    fighter::HeroRig::posing = true;
    Screen::SetSize(window->drawableWidth(), window->drawableHeight());
    PrepareStart(options);
    if (!LoadFirstScene(options)) {
        return 1;
    }

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    FrameStats stats;
    bool running = true;
    bool finishing = false;
    AppPause appPause;
    while (running) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                running = false;
            } else if (const std::optional<bool> paused = appPause.Handle(event)) {
                world.ApplicationPause(*paused);
            } else {
                input.Handle(event);
            }
        }
        Screen::SetSize(window->drawableWidth(), window->drawableHeight());
        if (script && !ScriptContinues(*script, scriptExit)) {
            scriptEnded = true;
            break;
        }
        const auto now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        if (world.frameCount() > 0) {
            stats.Add(dt);
        }
        last = now;
        const double elapsed = std::chrono::duration<double>(now - start).count();
        if (options.exitAfter >= 0.0 && elapsed >= options.exitAfter) {
            if (options.screenshot.empty() || finishing) {
                break;
            }
            // One more frame, kept for the screenshot.
            render.RequestCapture();
            finishing = true;
        }
        if (options.fixedFrame) {
            world.Step();
        } else {
            world.Step(float(dt));
        }
    }

    if (!options.screenshot.empty()) {
        if (!render.hasCapture()) {
            std::fprintf(stderr, "arena: no frame was captured for %s\n", options.screenshot.c_str());
            return 1;
        }
        if (!WritePng(options.screenshot, render.captureWidth(), render.captureHeight(), render.capture(), error)) {
            std::fprintf(stderr, "arena: screenshot not written: %s\n", error.c_str());
            return 1;
        }
    }
    if (options.exitAfter >= 0.0) {
        std::printf("arena: %s\n", stats.Summary().c_str());
    }
    if (options.passTimes) {
        std::printf("arena: pass times (the GL finishes each pass before the next starts):\n%s",
                    render.passTimer().Report().c_str());
    }
    if (script && !scriptEnded) {
        std::fprintf(stderr, "arena: the run ended before the script did\n");
        return 1;
    }
    return scriptExit;
}

} // namespace
#endif

namespace {

// The verified copy is written as the profile closes; writes the database refused make the exit a failure.
int CloseProfile(int code) {
    const int failed = engine::Profile::FailedWrites();
    const std::string first = engine::Profile::FirstFailedWrite();
    engine::Profile::Close();
    if (failed == 0) {
        return code;
    }
    std::fprintf(stderr, "arena: %d profile writes failed, so the session's progress is not all kept; first: %s\n",
                 failed, first.c_str());
    return code == 0 ? 1 : code;
}

int Run(const Options& options) {
    if (options.headless) {
        if (!options.script.empty()) {
            return RunHeadlessScript(options);
        }
        return options.mode.empty() ? RunHeadlessApp(options, "headless run asked for")
                                    : RunHeadless(options, "headless run asked for");
    }
#if ARENA_HAS_WINDOW
    return RunWindowed(options);
#else
    return options.script.empty() ? RunHeadless(options, "built without a window") : RunHeadlessScript(options);
#endif
}

} // namespace

int main(int argc, char** argv) {
    const app::ArenaParse parse = app::ParseArenaOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parse.help.empty()) {
        std::fputs(parse.help.c_str(), stdout);
        return 0;
    }
    if (!parse.ok) {
        std::fprintf(stderr, "arena: %s\n", parse.error.c_str());
        return engine::cli::kUsageExitCode;
    }
    if (std::string error; !app::ConfigureOnline(parse.options.server, error)) {
        std::fprintf(stderr, "arena: %s\n", error.c_str());
        return engine::cli::kUsageExitCode;
    }
    ConfigureLog(parse.options);
    return CloseProfile(Run(parse.options));
}
