// The tutorial in the real menu scene: its first run against a later run, and re-opening it mid-run.

#include "menu_fixture.h"

#include "bots/tutorial_ai.h"
#include "fighter/character_animator.h"
#include "fighter/character_motor.h"
#include "frontend/tutorial_manager.h"
#include "platform/camera/camera.h"
#include "platform/core/transform.h"
#include "platform/ui/popup.h"
#include "platform/ui/text.h"

#include <string>
#include <vector>

namespace frontend {
namespace {

class TutorialTest : public menutest::MenuFixture {
protected:
    static constexpr int kFps = 60;

    TutorialManager& Tutorial() { return *MainMenu::Instance->tutorial; }

    /// The page counter while it shows, else empty.
    std::string Counter() {
        const engine::Text* page = Tutorial().page;
        return page && page->gameObject().activeInHierarchy() ? page->text : std::string();
    }

    /// Steps `seconds`, noting every change of the page counter with the time it showed.
    struct Seen {
        std::string counter;
        double at;
    };
    std::vector<Seen> Watch(double seconds, bool& closeEverShown) {
        std::vector<Seen> seen;
        for (int frame = 0; frame < int(seconds * kFps); ++frame) {
            world->Step();
            if (engine::SceneManager::ActiveScene() != "Menu") {
                break;
            }
            closeEverShown = closeEverShown || Tutorial().closeButton->activeSelf();
            // What the demo acts out: the enemy falls to the player's throw, the player rolls, the enemy rages.
            enemyFell = enemyFell || !Tutorial().enemy->character->enabled();
            playerRolled = playerRolled || Tutorial().player->motor->IsRolling();
            enemyRaged = enemyRaged || Tutorial().enemy->character->isRage;
            const std::string now = Counter();
            if (!now.empty() && (seen.empty() || seen.back().counter != now)) {
                seen.push_back({now, double(frame) / kFps});
            }
        }
        return seen;
    }

    bool enemyFell = false;
    bool playerRolled = false;
    bool enemyRaged = false;

    static float Flat(engine::Vec3 a, engine::Vec3 b) { return glm::length(engine::Vec2(a.x - b.x, a.z - b.z)); }
};

TEST_F(TutorialTest, FirstRunCannotBeClosedAndEndsInAnArenaWithPlayMarked) {
    MainMenu& menu = LoadMenu();
    menu.Play();
    ASSERT_TRUE(menu.guidePopup->isOpen());
    EXPECT_FALSE(menu.modePopup->isOpen());
    EXPECT_EQ(engine::Camera::main(*world), Tutorial().cam) << "the demo takes over the screen";

    bool closeShown = false;
    const std::vector<Seen> pages = Watch(20.0, closeShown);
    EXPECT_FALSE(closeShown) << "the first run shows no close control";
    EXPECT_TRUE(enemyFell);
    EXPECT_TRUE(playerRolled);
    EXPECT_TRUE(enemyRaged);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].counter, "1/3");
    EXPECT_EQ(pages[1].counter, "2/3");
    EXPECT_EQ(pages[2].counter, "3/3");
    world->Step();
    EXPECT_EQ(engine::SceneManager::ActiveScene(), "_Scene1");
    EXPECT_EQ(Profile::GetInt("play"), 1);
}

TEST_F(TutorialTest, LaterRunLoopsFromItsStartUntilClosed) {
    Profile::SetInt("play", 3);
    MainMenu& menu = LoadMenu();
    menu.OpenTutorial();
    TutorialManager& tutorial = Tutorial();
    EXPECT_TRUE(tutorial.closeButton->activeSelf());

    bool closeShown = false;
    const std::vector<Seen> pages = Watch(20.0, closeShown);
    EXPECT_EQ(engine::SceneManager::ActiveScene(), "Menu") << "a later run starts no match";
    ASSERT_GE(pages.size(), 4u);
    EXPECT_EQ(pages[2].counter, "3/3");
    EXPECT_EQ(pages[3].counter, "1/3") << "the pages start again";
    EXPECT_EQ(Profile::GetInt("play"), 3);

    // Closing stops it where it stands: demo fighters gone, camera off, no page comes back.
    tutorial.Close();
    menu.guidePopup->Close();
    EXPECT_FALSE(tutorial.player->gameObject().activeSelf());
    EXPECT_NE(engine::Camera::main(*world), tutorial.cam);
    const std::string before = tutorial.page->text;
    Watch(10.0, closeShown);
    EXPECT_EQ(tutorial.page->text, before);
}

TEST_F(TutorialTest, RestartPutsTheFightersBackAndNoEarlierStepGoesOn) {
    Profile::SetInt("play", 1);
    MainMenu& menu = LoadMenu();
    menu.OpenTutorial();
    bool closeShown = false;
    // Well into the second page: the player has walked off and the next step is under way.
    ASSERT_EQ(Watch(5.0, closeShown).back().counter, "2/3");
    TutorialManager& tutorial = Tutorial();
    ASSERT_GT(Flat(tutorial.player->transform().position(), tutorial.p1->position()), 1.0f);

    menu.OpenTutorial();
    world->Step();
    EXPECT_LT(Flat(tutorial.player->transform().position(), tutorial.p1->position()), 0.3f);
    EXPECT_LT(Flat(tutorial.enemy->transform().position(), tutorial.p2->position()), 0.3f);
    // The earlier run's second step would have shown page 3 within 3 s; the new run reaches it after
    // 3.3 s of the first step and 4 s of the second.
    const std::vector<Seen> pages = Watch(9.0, closeShown);
    ASSERT_GE(pages.size(), 3u);
    EXPECT_EQ(pages[0].counter, "1/3");
    EXPECT_EQ(pages[2].counter, "3/3");
    EXPECT_GT(pages[2].at, 7.0);
}

} // namespace
} // namespace frontend
