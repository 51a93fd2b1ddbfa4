/*
 * Checks how quality, frame rate and language are chosen at startup, then runs the Logo scene
 * until it hands over to the menu. The choices are plain function calls; the logo test steps a
 * world in frames of 0.1 seconds and reads the title as it fades in and grows.
 */
#include "menu_fixture.h"

#include "frontend/quality_options.h"
#include "frontend/startup.h"
#include "frontend/ui_logo.h"
#include "platform/text/localization.h"
#include "platform/ui/text.h"

namespace frontend {
namespace {

TEST(AppStartTest, QualityLevelAndFrameRateForTheDevice) {
    struct Case {
        int cores, memoryMb, mhz, level;
    };
    // Cores, memory and frequency must each reach a level's bar: 3800 MB is enough for level 2 on
    // 4 cores at 2100 MHz, 3799 is not.
    const Case cases[] = {
        {8, 8192, 2400, 3},  {8, 4096, 2400, 2}, // too little memory for the top level
        {8, 8192, 2000, 1},                      // too slow for either
        {4, 3800, 2100, 2},  {4, 3799, 2100, 1},
        {2, 16384, 3000, 1}, {8, 8192, 0, 1}, // a machine that reports no frequency
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QualityOptions::LevelFor(c.cores, c.memoryMb, c.mhz), c.level)
            << c.cores << " cores, " << c.memoryMb << " MB, " << c.mhz << " MHz";
    }
    EXPECT_EQ(QualityOptions::FrameRateFor(2), 30);
    EXPECT_EQ(QualityOptions::FrameRateFor(3), 30);
    EXPECT_EQ(QualityOptions::FrameRateFor(4), 60);
}

TEST(AppStartTest, LanguageFromTheSceneElseTheSystem) {
    EXPECT_EQ(Startup::ChooseLanguage("", "Chinese"), "Chinese");
    EXPECT_EQ(Startup::ChooseLanguage("English", "Chinese"), "English");
}

class LogoTest : public menutest::MenuFixture {};

TEST_F(LogoTest, TheLogoGrowsInThenTheMenuFollows) {
    world = std::make_unique<engine::World>(engine::WorldDef{.fixedFrameTime = 0.1f});
    game::InstallSystems(*world);
    engine::SceneManager::LoadScene("Logo");
    world->Step();
    const engine::Text* title = Find("Logo")->GetComponent<UILogo>()->title;
    EXPECT_LT(title->color.w, 0.5f);
    // Seven frames in all, 0.7 seconds, by which the title has reached full opacity and size.
    for (int i = 0; i < 6; ++i) {
        world->Step();
    }
    EXPECT_FLOAT_EQ(title->color.w, 1.0f);
    EXPECT_FLOAT_EQ(title->transform().localScale().x, 1.0f);
    EXPECT_FALSE(engine::SecureStore::VerifyInt("money"));    // only the menu writes the profile
    EXPECT_EQ(engine::Preferences::GetInt("music_on", 0), 1); // the first start switches sound on
    // The limit of 20 frames, 2 seconds, makes a menu that never loads fail instead of hang.
    for (int i = 0; i < 20 && engine::SceneManager::ActiveScene() != "Menu"; ++i) {
        world->Step();
    }
    EXPECT_EQ(engine::SceneManager::ActiveScene(), "Menu");
}

} // namespace
} // namespace frontend
