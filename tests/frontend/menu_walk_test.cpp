// The whole loop as a player walks it, headless: the logo, the menu, Play, the tutorial and its Arena, back to the
// menu from the end screen, a hero bought in the shop, and a match left from the pause window; the profile
// is checked on the way.

#include "menu_fixture.h"

#include "bots/autopilot.h"
#include "bots/revive_chooser.h"
#include "fighter/character_animator.h"
#include "fighter/character_motor.h"
#include "frontend/hero_selector.h"
#include "frontend/model_hud.h"
#include "match/game_manager.h"
#include "match/player_info.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"
#include "platform/ui/button.h"
#include "platform/ui/popup.h"
#include "platform/ui/text.h"
#include "ui/common_interface.h"
#include "ui/number_effect.h"

#include <functional>

namespace frontend {
namespace {

class MenuWalkTest : public menutest::MenuFixture {
protected:
    static constexpr float kFps = 30.0f;

    void Start() {
        world = std::make_unique<engine::World>(engine::WorldDef{.fixedFrameTime = 1.0f / kFps});
        game::InstallSystems(*world);
        // Nobody holds the controls: the autopilot plays the local fighter, revive choice included.
        world->AddSystem<bots::AutopilotDriver>(engine::InputSystem::Of(*world).AddDevice<engine::ScriptedInput>());
        world->AddSystem<bots::ReviveChooser>();
        engine::SceneManager::LoadScene("Logo");
    }

    /// Steps frames until `done` holds, for at most `seconds` of game time; true when it held. Counted in
    /// frames, since a scene change starts the clock again.
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        for (int frames = int(seconds * kFps); !done(); --frames) {
            if (frames <= 0) {
                return false;
            }
            world->Step();
        }
        return true;
    }
    bool StepUntilScene(const char* scene, double seconds = 10.0) {
        return StepUntil([scene] { return engine::SceneManager::ActiveScene() == scene; }, seconds);
    }

    /// Taps the visible control of that name.
    void Tap(std::string_view name) {
        engine::GameObject* go = Find(name);
        ASSERT_NE(go, nullptr) << name << " is not on screen";
        go->GetComponent<engine::Button>()->Click();
    }
};

TEST_F(MenuWalkTest, FromTheLogoThroughAnArenaTheShopAndASurvivalBackToTheMenu) {
    Start();
    ASSERT_TRUE(StepUntilScene("Menu"));
    world->Step();
    EXPECT_EQ(Profile::GetInt("money"), 1000);

    // No match finished yet: Play opens the tutorial, whose first complete run starts an Arena.
    Tap("Play Button");
    ASSERT_TRUE(MainMenu::Instance->guidePopup->isOpen());
    EXPECT_FALSE(MainMenu::Instance->modePopup->isOpen());
    ASSERT_TRUE(StepUntilScene("_Scene1", 30.0)) << "the tutorial never started the Arena";
    EXPECT_EQ(Profile::GetInt("play"), 1);

    const auto ended = [] {
        const ui::CommonInterface* hud = ui::CommonInterface::Instance;
        return hud && hud->endRoot && hud->endRoot->isOpen();
    };
    ASSERT_TRUE(StepUntil(ended, 1200.0)) << "the Arena never ended";
    const int reward = ui::CommonInterface::Instance->reward;
    const std::string score = ui::CommonInterface::Instance->endScore->text;
    Tap("Home");
    ASSERT_TRUE(StepUntilScene("Menu"));
    world->Step();

    EXPECT_EQ(Profile::GetInt("play"), 2);              // the tutorial's 1, then the Arena's end
    EXPECT_EQ(Profile::GetInt("ads"), 1);               // one Arena end of three before an interstitial
    EXPECT_GE(Profile::GetInt("money"), 1000 + reward); // a finished video may have tripled it
    EXPECT_EQ(std::to_string(Profile::GetInt("highscore")), score);
    MainMenu& menu = *MainMenu::Instance;
    EXPECT_EQ(menu.money->target, float(Profile::GetInt("money")));
    EXPECT_EQ(menu.timeLabel->text, match::ToolKit::GetTime(Profile::GetInt("best_time")));

    // The shop: the coins won buy the Scout (500), who becomes the chosen hero.
    Tap("Shop Button");
    ASSERT_TRUE(StepUntil([&menu] { return menu.shopPopup->isOpen(); }, 10.0));
    const int32_t coins = Profile::GetInt("money");
    // The shop opens on the chosen hero, which a task the match completed may have changed: step to the Scout.
    for (int taps = 0; taps < 21 && menu.selector->index() != 1; ++taps) {
        Tap(menu.selector->index() > 1 ? "Previous Hero" : "Next Hero");
        world->Step();
    }
    ASSERT_EQ(menu.selector->index(), 1);
    menu.hudList[1]->buy->Click();
    EXPECT_EQ(Profile::GetInt("money"), coins - 500);
    EXPECT_EQ(Profile::GetInt("selected"), 1);
    Tap("Back Button");

    // A match was played: Play opens the modes straight away, with the Scout; Survival is left from the
    // pause window.
    Tap("Play Button");
    EXPECT_EQ(match::ToolKit::modelName, "Model 1");
    // The Scout adds a run skill level; a hero the match's tasks unlocked may add another.
    const int32_t runSkill = match::ToolKit::skill4Level;
    EXPECT_GE(runSkill, 1);
    ASSERT_TRUE(menu.modePopup->isOpen());
    Tap("Survival Button");
    ASSERT_TRUE(StepUntilScene("_Scene2"));
    world->Step(); // the match manager builds the roster
    world->Step(); // the fighters start
    // The run skill reaches the fighter: 10% above the base speed of 4 a level.
    const match::PlayerInfo* you = match::GameManager::Instance->playerInfo;
    ASSERT_TRUE(you && you->character);
    EXPECT_FLOAT_EQ(you->character->motor->speed, 4.0f * (1.0f + 0.1f * float(runSkill)));
    ui::CommonInterface::Instance->StartPause();
    Tap("Quit");
    ASSERT_TRUE(StepUntilScene("Menu"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(Profile::GetInt("play"), 2); // a match left unfinished counts nothing
}

} // namespace
} // namespace frontend
