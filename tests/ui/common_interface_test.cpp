/*
 * Drives the running match screen and reads the outcome from its widgets, leaving the end-of-match
 * payouts aside. Every test gets a fresh Arena screen from HudFixture, already one frame old, with
 * an idle manager whose fields the tests set by hand in place of a running match. HUD methods are
 * then called directly, or frames of 0.1 s are run with Step and Advance where input or polling
 * matters. The log observer, language and screen size are shared by the whole process, so the
 * tests that change them set them back before they return.
 */
#include "hud_fixture.h"

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/graphics/material.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"
#include "platform/services/leaderboard_service.h"
#include "platform/ui/canvas_scaler.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

using HudTest = test::HudFixture;

TEST_F(HudTest, StartShowsOneLoadedSlotAndHidesTheExtras) {
    EXPECT_EQ(CommonInterface::Instance, hud);
    // Stops the test on a wrong size, because SlotShown and IconShown index icons without a bounds
    // check.
    ASSERT_EQ(hud->icons.size(), size_t(kMaxLevel));
    EXPECT_TRUE(SlotShown(0));
    EXPECT_TRUE(IconShown(0));
    for (int i = 1; i < kMaxLevel; ++i) {
        EXPECT_FALSE(SlotShown(i)) << i;
    }
    EXPECT_EQ(hud->levelLabel->text, "1");
    EXPECT_FLOAT_EQ(hud->energyBar->value, 0.0f);
    EXPECT_FALSE(hud->mask->activeSelf());
    EXPECT_FALSE(hud->leaderboardButton->activeSelf());
    EXPECT_EQ(engine::Advertising::First().cachedRewardedVideos(), 1);
    EXPECT_EQ(engine::Advertising::First().cachedInterstitials(), 1);
}

// A slot is the parent object of an icon, so slots opened by level and icons lit by stock are
// checked separately.
TEST_F(HudTest, LevelSlotsOnlyOpenAndAmmunitionFollowsTheStock) {
    hud->UpdateLevel(4, 30);
    EXPECT_EQ(hud->levelLabel->text, "4");
    // The energy argument counts to 100: 30 fills the bar to 0.3.
    EXPECT_FLOAT_EQ(hud->energyBar->value, 0.3f);
    hud->UpdateLevel(2, 0); // a respawn drops the level: the opened slots stay
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(SlotShown(i)) << i;
    }
    EXPECT_FALSE(SlotShown(4));
    hud->InitLevel(2, 50); // InitLevel closes what lies above the level
    EXPECT_TRUE(SlotShown(1));
    EXPECT_FALSE(SlotShown(2));

    hud->InitBullet(4, 2);
    EXPECT_TRUE(IconShown(0) && IconShown(1));
    EXPECT_FALSE(IconShown(2) || IconShown(3));
    // Add and remove take the stock after the change: a stock of 3 lights icon 2, then dropping to
    // 2 and to 1 darkens icons 2 and 1 and leaves icon 0.
    hud->AddBullet(3);
    EXPECT_TRUE(IconShown(2));
    hud->RemoveBullet(2);
    hud->RemoveBullet(1);
    EXPECT_TRUE(IconShown(0));
    EXPECT_FALSE(IconShown(1) || IconShown(2));
}

TEST_F(HudTest, RageAndRollBars) {
    // The flag picks the bar, so the second call must leave 0.4 standing in rageBar while it
    // writes 0.9 to rageFullBar.
    hud->UpdateRage(0.4f, false);
    hud->UpdateRage(0.9f, true);
    EXPECT_FLOAT_EQ(hud->rageBar->value, 0.4f);
    EXPECT_FLOAT_EQ(hud->rageFullBar->value, 0.9f);
    hud->UpdateRoll(0.0f);
    EXPECT_FLOAT_EQ(hud->rollBar->value, 0.0f);
    hud->UpdateRoll(3.5f); // long after the cooldown: shown full
    EXPECT_FLOAT_EQ(hud->rollBar->displayValue(), 1.0f);
}

TEST_F(HudTest, ClockAndSurvivors) {
    manager->startTime = 61;
    hud->UpdateTime();
    EXPECT_EQ(hud->time->text, "01:01");
    manager->playerCount = 6;
    manager->fakePlayer = 30;
    hud->UpdateSurviver();
    EXPECT_EQ(hud->surviverLabel->text, engine::Localization::Format("Battle_Survival", "36"));
    // The comparison above would also hold if the term were missing and both sides showed the bare
    // key, so the sum 6 + 30 is looked for as well.
    EXPECT_NE(hud->surviverLabel->text.find("36"), std::string::npos);
}

// The online flag changes on a manager that is already running, so StartPause has to read it at
// the moment of the call.
TEST_F(HudTest, PauseStopsTimeOnlyOffline) {
    for (bool online : {false, true}) {
        SCOPED_TRACE(online ? "online" : "offline");
        manager->online = online;
        hud->StartPause();
        EXPECT_TRUE(hud->pauseRoot->isOpen());
        EXPECT_FLOAT_EQ(world.timeScale(), online ? 1.0f : 0.0f);
        hud->ResumePause();
        EXPECT_FALSE(hud->pauseRoot->isOpen());
        EXPECT_FLOAT_EQ(world.timeScale(), 1.0f);
    }
}

TEST_F(HudTest, EscapeTogglesPauseButNotOverTheEndScreen) {
    auto& keys = engine::InputSystem::Of(world).AddDevice<engine::ScriptedInput>();
    keys.Tap("Cancel");
    world.Step();
    EXPECT_TRUE(hud->pauseRoot->isOpen());
    EXPECT_FLOAT_EQ(world.timeScale(), 0.0f);
    world.Step(); // the key comes up
    // This press arrives while the time scale is 0, so the key has to be read even on frames in
    // which game time stands still.
    keys.Tap("Cancel");
    world.Step();
    EXPECT_FALSE(hud->pauseRoot->isOpen());
    EXPECT_FLOAT_EQ(world.timeScale(), 1.0f);

    hud->endRoot->Open();
    world.Step();
    keys.Tap("Cancel");
    world.Step();
    EXPECT_FALSE(hud->pauseRoot->isOpen());
}

// SetGray reaches child objects too. Red (1, 0, 0) becomes 0.8 grey and the old tint is not kept,
// so switching grey off brings back the materials and the shadow but not the red.
TEST_F(HudTest, GreyOutTurnsTintsGreyAndLeavesThemGrey) {
    engine::GameObject& button = world.CreateObject("Button");
    auto& image = button.AddComponent<engine::Image>();
    image.color = engine::Vec4(1, 0, 0, 1);
    engine::GameObject& white = world.CreateObject("Icon", &button.transform());
    auto& whiteImage = white.AddComponent<engine::Image>();
    engine::GameObject& label = world.CreateObject("Label", &button.transform());
    auto& text = label.AddComponent<engine::Text>();
    auto& shadow = label.AddComponent<engine::Shadow>();

    hud->SetGray(button, true);
    EXPECT_EQ(image.color, engine::Vec4(0.8f, 0.8f, 0.8f, 1.0f));
    EXPECT_EQ(image.material, &engine::Materials::Get("gray"));
    EXPECT_EQ(whiteImage.color, engine::Vec4(1.0f)) << "pure white stays white";
    EXPECT_EQ(text.material, &engine::Materials::Get("grayText"));
    EXPECT_FALSE(shadow.enabled());

    hud->SetGray(button, false);
    EXPECT_EQ(image.color, engine::Vec4(0.8f, 0.8f, 0.8f, 1.0f)) << "the tint is not restored";
    EXPECT_EQ(image.material, &engine::Materials::Get("default"));
    EXPECT_EQ(text.material, &engine::Materials::Get("default"));
    EXPECT_TRUE(shadow.enabled());
}

TEST_F(HudTest, GamepadWatchSwapsTheOnScreenControls) {
    std::vector<std::string> lines;
    engine::Log::SetObserver([&](std::string_view l) { lines.emplace_back(l); });
    EXPECT_TRUE(hud->joystick->activeSelf());
    joysticks = {"Pad"};
    world.Advance(1.05f);
    EXPECT_TRUE(hud->gamepad);
    EXPECT_FALSE(hud->joystick->activeSelf());
    EXPECT_FALSE(hud->attackButton->activeSelf());
    world.Advance(2.0f); // still connected: nothing more
    joysticks.clear();
    world.Advance(1.05f);
    // The observer holds a reference to the local lines, so it has to be removed before the test
    // returns.
    engine::Log::SetObserver({});
    EXPECT_FALSE(hud->gamepad);
    EXPECT_TRUE(hud->joystick->activeSelf());
    EXPECT_TRUE(hud->attackButton->activeSelf());
    // One message per change: the two further seconds with the pad connected must not log again.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Use gamepad"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "No gamepad"), 1);
}

TEST_F(HudTest, EveryLabelIsWordedInBothLanguages) {
    for (const char* language : {engine::Localization::kEnglish, engine::Localization::kChineseSimplified}) {
        // Set before the screen is built, because the labels are read straight after building,
        // with no frame in between.
        engine::Localization::SetLanguage(language);
        for (MatchMode mode : {MatchMode::Arena, MatchMode::Survival, MatchMode::Online}) {
            engine::GameObject& screen = BuildMatchScreen(world, mode);
            for (engine::Text* text : screen.GetComponentsInChildren<engine::Text>(true)) {
                // A term missing from the terms file shows its key, which no worded text looks like.
                EXPECT_EQ(text->text.find('_'), std::string::npos) << language << ": " << text->text;
            }
            world.Destroy(screen);
        }
    }
    engine::Localization::SetLanguage(engine::Localization::kEnglish);
}

TEST_F(HudTest, ScreenFitsATabletAtStart) {
    EXPECT_EQ(hud->cs->referenceResolution, engine::Vec2(1920, 1080)) << "a 16:9 phone keeps the layout's own";
    // The size has to be in place before the new screen is built and run: 1024 / 768 is 4:3, which
    // gives 2048 x 1536.
    engine::Screen::SetSize(1024, 768);
    auto* tablet = BuildMatchScreen(world, MatchMode::Arena).GetComponent<CommonInterface>();
    world.Step();
    engine::Screen::SetSize(1280, 720);
    EXPECT_EQ(tablet->cs->referenceResolution, engine::Vec2(2048, 1536));
}

TEST_F(HudTest, InstanceGoesWithTheScreen) {
    world.Destroy(hud->gameObject());
    world.Step();
    EXPECT_EQ(CommonInterface::Instance, nullptr);
    // The network outlives the screen, so a listener left behind would be called on a destroyed
    // object.
    EXPECT_EQ(engine::Advertising::First().listenerCount(), 0) << "no event reaches a destroyed screen";
}

TEST_F(HudTest, RecordsButtonOpensThePlatformLeaderboard) {
    engine::LeaderboardService::Close();
    hud->OpenLeaderboard();
    EXPECT_TRUE(engine::LeaderboardService::isShowing());
    engine::LeaderboardService::Close();
}

} // namespace
} // namespace ui
