// The menu's costs in a real window: launch to the first frame of the menu, the shop's first opening (one
// hero and its card built per frame behind the fade), and the frame times of the menu and of the open shop.
// Run it under Xvfb with the software renderer through bench/menu_fps.sh. Not a test.
//   menu_frames [WIDTHxHEIGHT [SECONDS]]

#include "app/game_setup.h"
#include "fighter/hero_rig.h"
#include "frontend/main_menu.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/graphics/window_settings.h"
#include "platform/render/frame_stats.h"
#include "platform/render/render_system.h"
#include "platform/render/ui_tree_drawer.h"
#include "platform/render/window.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/popup.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

/// Frames the window, measured one by one, until `done` holds or `limit` wall seconds pass.
struct Driver {
    engine::World& world;
    engine::Window& window;
    Clock::time_point last = Clock::now();
    engine::FrameStats* stats = nullptr;

    bool Frame() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                return false;
            }
        }
        engine::Screen::SetSize(window.drawableWidth(), window.drawableHeight());
        const auto now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        if (stats && world.frameCount() > 0) {
            stats->Add(dt);
        }
        world.Step(float(dt));
        return true;
    }
    int Until(const std::function<bool()>& done, double limit) {
        const auto start = Clock::now();
        int frames = 0;
        while (!done() && Since(start) < limit && Frame()) {
            ++frames;
        }
        return frames;
    }
};

} // namespace

int main(int argc, char** argv) {
    const auto launch = Clock::now();
    engine::Log::SetQuiet(true); // the diagnostic lines would cost terminal time inside the frames measured
    engine::WindowDef def;
    std::string error;
    if (argc > 1 && !engine::ParseWindowSize(argv[1], def.settings, error)) {
        std::fprintf(stderr, "menu_frames: %s\n", error.c_str());
        return 2;
    }
    const double seconds = argc > 2 ? std::stod(argv[2]) : 10.0;
    auto window = engine::Window::Open(def, error);
    if (!window) {
        std::fprintf(stderr, "menu_frames: no window (%s)\n", error.c_str());
        return 1;
    }
    if (!game::RegisterGame().ok) {
        std::fprintf(stderr, "menu_frames: the game's data did not load\n");
        return 1;
    }
    engine::World world;
    game::InstallSystems(world);
    auto& render = world.AddSystem<engine::RenderSystem>(*window);
    world.SetDrawn(true);
    if (!render.Init()) {
        std::fprintf(stderr, "menu_frames: the renderer could not be built\n");
        return 1;
    }
    render.AddUiDrawer([](engine::ImGuiLayer& ui) { engine::DrawUiTree(ui.drawList(), ui.font()); });
    fighter::HeroRig::posing = true;
    engine::Screen::SetSize(window->drawableWidth(), window->drawableHeight());
    engine::SceneManager::LoadScene("Logo");
    Driver drive{world, *window};

    const auto inMenu = [] { return frontend::MainMenu::Instance && frontend::MainMenu::Instance->menuPopup; };
    drive.Until(inMenu, 30.0);
    drive.Frame(); // the menu's first frame drawn
    const double toMenu = Since(launch);
    std::printf("menu_frames: %dx%d, launch to the first menu frame %.2f s (the logo shows for 1.5 s of it)\n",
                def.settings.width, def.settings.height, toMenu);

    engine::FrameStats menuFrames;
    drive.stats = &menuFrames;
    drive.Until([] { return false; }, seconds);
    std::printf("menu_frames: menu      %s\n", menuFrames.Summary().c_str());

    frontend::MainMenu& menu = *frontend::MainMenu::Instance;
    engine::FrameStats opening;
    drive.stats = &opening;
    const auto tap = Clock::now();
    menu.Shop();
    const int buildFrames = drive.Until([&menu] { return menu.selectorInitialized; }, 30.0);
    const double built = Since(tap);
    drive.Until([&menu] { return menu.shopPopup->isOpen(); }, 30.0);
    std::printf("menu_frames: first shop opening: %zu heroes and cards built in %d frames, %.2f s after the tap "
                "(the fade in takes 0.5 s of it); open after %.2f s; %s\n",
                menu.hudList.size(), buildFrames, built, Since(tap), opening.Summary().c_str());

    engine::FrameStats shopFrames;
    drive.stats = &shopFrames;
    drive.Until([] { return false; }, seconds);
    std::printf("menu_frames: open shop %s\n", shopFrames.Summary().c_str());
    return 0;
}
