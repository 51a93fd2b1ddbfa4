#include "app/game_setup.h"

#include "app/match_scenes.h"
#include "app/menu_scene.h"
#include "bots/bot_templates.h"
#include "fighter/attack_hooks.h"
#include "fighter/fighter_templates.h"
#include "fighter/hero_models.h"
#include "frontend/profile.h"
#include "match/pickup_templates.h"
#include "match/tool_kit.h"
#include "platform/anim/animation.h"
#include "platform/anim/animator_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/map/map_data.h"
#include "platform/map/map_validation.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/tween.h"
#include "platform/services/advertising.h"
#include "platform/services/leaderboard_service.h"
#include "platform/text/localization.h"
#include "ui/match_screen.h"

#include <cstdlib>

namespace game {
namespace {

std::string DataPath(const std::string& relative) {
    return std::string(ARENA_DATA_DIR) + "/" + relative;
}

// Which physics layers touch, loaded once; every world's physics gets a copy.
engine::LayerMatrix g_layers = engine::LayerMatrix::All();

} // namespace

SetupResult RegisterGame() {
    // Diagnostic lines also go to a file when one is named.
    if (const char* logFile = std::getenv("ARENA_LOG_FILE"); logFile && *logFile) {
        engine::Log::SetFile(logFile);
    }
    {
        // The loader explains a refusal in one log line; that line is the error.
        std::string reason;
        engine::Log::SetObserver([&reason](std::string_view line) { reason = std::string(line); });
        const bool loaded = engine::LayerMatrix::LoadFile(DataPath("physics_layers.json"), g_layers);
        engine::Log::SetObserver(nullptr);
        if (!loaded) {
            return {false, reason.empty() ? DataPath("physics_layers.json") + ": not a valid layer matrix" : reason};
        }
    }
    if (auto status = engine::Localization::Load(DataPath("terms.json")); !status.ok) {
        return {false, status.message};
    }
    for (const char* controller : {"fighter", "menu", "menu_female"}) {
        if (!engine::AnimatorController::Load(controller)) {
            return {false, DataPath(std::string("animators/") + controller + ".json") + ": cannot be loaded"};
        }
    }
    // A match never runs on a broken map.
    for (const char* scene : {"_Scene1", "_Scene2"}) {
        const engine::MapLoadResult map = engine::LoadMapFile(engine::MapPath(scene));
        if (!map.ok()) {
            return {false, map.error};
        }
        const engine::MapReport report = engine::ValidateMap(*map.map);
        if (!report.ok) {
            return {false, report.Line()};
        }
    }
    fighter::RegisterAttackHooks();
    fighter::RegisterHeroModels();
    fighter::RegisterFighterTemplates();
    bots::RegisterBotTemplates();
    match::RegisterPickupTemplates();
    ui::RegisterMatchScreenTemplates();
    game::RegisterMatchScenes();
    game::RegisterMenuScenes();
    engine::LeaderboardService::SetSource(&frontend::Profile::LocalRecords);
    return {};
}

void WriteProfileDefaults() {
    frontend::Profile::WriteSettingsDefaults();
    // Without the menu's hero list, the first hero is the one owned from the start.
    std::vector<int32_t> roster(size_t(fighter::kHeroCount), 0);
    roster[0] = 1;
    match::ToolKit::list = frontend::Profile::WriteDefaults(roster).list;
}

void InstallSystems(engine::World& world) {
    engine::InputSystem::Of(world);
    world.AddSystem<engine::PhysicsWorld>(engine::PhysicsWorldDef{g_layers});
    world.AddSystem<engine::NavMesh>();
    world.AddSystem<engine::Animation>();
    engine::Audio::For(world);
    world.AddSystem<engine::Tweens>();
    world.AddSystem<engine::AdvertSystem>();
}

} // namespace game
