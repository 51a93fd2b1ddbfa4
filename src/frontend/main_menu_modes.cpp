// The menu's way into a match: Play, the tutorial while none was finished, and the three modes.
#include "frontend/hero_tasks.h"
#include "frontend/main_menu.h"
#include "frontend/profile.h"
#include "frontend/tutorial_manager.h"
#include "match/tool_kit.h"
#include "online/check_network.h"
#include "platform/core/log.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/popup.h"

namespace frontend {
namespace {

constexpr float kSceneFadeSeconds = 1.0f;

} // namespace

void MainMenu::Play() {
    if (Profile::GetInt("play") == 0) {
        OpenTutorial();
        return;
    }
    OpenModes();
}

void MainMenu::OpenTutorial() {
    // The demonstration fills the screen through its own camera; the menu's buttons would sit over it.
    if (menuPopup) {
        menuPopup->Close();
    }
    if (guidePopup) {
        guidePopup->Open();
    }
    if (tutorial) {
        tutorial->Reset();
    }
}

void MainMenu::OpenModes() {
    const int32_t selected = Profile::GetInt("selected");
    if (selected >= 0 && size_t(selected) < data.size()) {
        match::ToolKit::modelName = data[size_t(selected)].modelName;
    }
    RegisterHeroTasks(data, match::ToolKit::list);
    if (modePopup) {
        modePopup->Open();
    }
}

void MainMenu::PlayArenaMode() {
    LoadScene("_Scene1");
}

void MainMenu::PlayPvPMode() {
    // The check shows its own popup when no room service can be reached.
    online::CheckNetwork* check = online::CheckNetwork::Instance;
    if (check ? !check->Check() : !online::CheckNetwork::Reachable()) {
        return;
    }
    LoadScene("_MatchMaking");
}

void MainMenu::PlayBattlegroundMode() {
    LoadScene("_Scene2");
}

void MainMenu::LoadScene(const char* scene) {
    engine::SceneManager::LoadSceneWithFade(scene, kSceneFadeSeconds, fadeColor);
}

} // namespace frontend
