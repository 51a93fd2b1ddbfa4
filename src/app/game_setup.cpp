#include "app/game_setup.h"

#include "app/game_data.h"
#include "app/hero_sheet.h"
#include "app/lobby_scene.h"
#include "app/match_scenes.h"
#include "app/menu_scene.h"
#include "bots/bot_templates.h"
#include "fighter/attack_hooks.h"
#include "fighter/fighter_templates.h"
#include "fighter/hero_models.h"
#include "frontend/profile.h"
#include "match/pickup_templates.h"
#include "match/tool_kit.h"
#include "online/online_templates.h"
#include "platform/anim/animation.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/tween.h"
#include "platform/services/advertising.h"
#include "platform/services/leaderboard_service.h"
#include "platform/store/profile_copies.h"
#include "platform/text/localization.h"
#include "platform/ui/ui_navigation.h"
#include "ui/match_screen.h"

#include <cstdlib>

namespace game {
namespace {

// Which physics layers touch, loaded once; every world's physics gets a copy.
engine::LayerMatrix g_layers = engine::LayerMatrix::All();

} // namespace

SetupResult RegisterGame() {
    // Diagnostic lines also go to a file when one is named.
    if (const char* logFile = std::getenv("ARENA_LOG_FILE"); logFile && *logFile) {
        engine::Log::SetFile(logFile);
    }
    // A match never runs on a broken data file.
    DataReport data = LoadGameData(g_layers);
    if (!data.ok) {
        return {false, std::move(data.refusals)};
    }
    fighter::RegisterAttackHooks();
    fighter::RegisterHeroModels();
    fighter::RegisterFighterTemplates();
    bots::RegisterBotTemplates();
    match::RegisterPickupTemplates();
    ui::RegisterMatchScreenTemplates();
    online::RegisterOnlineTemplates();
    game::RegisterMatchScenes();
    game::RegisterMenuScenes();
    game::RegisterLobbyScene();
    game::RegisterHeroSheet();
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
    engine::UiNavigation::Of(world);
    world.AddSystem<engine::PhysicsWorld>(engine::PhysicsWorldDef{g_layers});
    world.AddSystem<engine::NavMesh>();
    world.AddSystem<engine::Animation>();
    engine::Audio::For(world);
    world.AddSystem<engine::Tweens>();
    world.AddSystem<engine::AdvertSystem>();
    world.AddSystem<engine::ProfileCopies>();
}

} // namespace game
