// The menu's settings, help pages and share screen in the real menu scene, and the rules under them.

#include "menu_fixture.h"

#include "effects/fps_display.h"
#include "frontend/audio_controller.h"
#include "frontend/audio_toggle.h"
#include "frontend/guide_window.h"
#include "frontend/quality_options.h"
#include "frontend/screen_fitting.h"
#include "frontend/share_screen.h"
#include "frontend/window_preferences.h"
#include "platform/audio/audio_source.h"
#include "platform/camera/quality_settings.h"
#include "platform/core/screen.h"
#include "platform/input/input_system.h"
#include "platform/services/share_service.h"
#include "platform/text/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/popup.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace frontend {
namespace {

// Presses controls by name in the real menu and reads two separate volumes, so that the effect of
// the sound switch can be told from that of the music switch.
class SettingsTest : public menutest::MenuFixture {
protected:
    // Finds a visible button and clicks it. The handler runs inside the call, so tests can check
    // many effects without stepping a frame. A failed ASSERT returns from Press only, and the test
    // goes on.
    void Press(std::string_view name) {
        engine::GameObject* go = Find(name);
        ASSERT_NE(go, nullptr) << name << " is not on screen";
        ASSERT_NE(go->GetComponent<engine::Button>(), nullptr) << name << " is not a button";
        go->GetComponent<engine::Button>()->Click();
    }
    // The listener's volume applies to everything heard, whereas Music() reads the music source's
    // own.
    float Listener() { return engine::Audio::For(*world).listener().volume(); }
    float Music() { return AudioController::Instance->audio->volume; }
};

TEST_F(SettingsTest, MusicAndSoundSwitchesHoldAcrossMenuStarts) {
    LoadMenu();
    // A fresh install starts with both on.
    EXPECT_EQ(Profile::GetSetting("music_on"), 1);
    EXPECT_EQ(Profile::GetSetting("sound_on"), 1);
    // Remembered rather than written as a number, so the test holds for whatever volume the scene
    // gives its music.
    const float musicVolume = Music();
    EXPECT_GT(musicVolume, 0.0f);
    EXPECT_EQ(Listener(), 1.0f);

    Press("Settings Button");
    Press("Music Toggle");
    EXPECT_EQ(Music(), 0.0f);
    EXPECT_EQ(Profile::GetSetting("music_on"), 0);
    Press("Sound Toggle");
    EXPECT_EQ(Listener(), 0.0f) << "muting sound mutes everything, music included";
    Press("Sound Toggle");
    EXPECT_EQ(Listener(), 1.0f);
    // The two switches are independent: the listener is back at 1 while the music source stays at
    // 0.
    EXPECT_EQ(Music(), 0.0f) << "unmuting sound brings the music back only when it is on";

    // The next menu start reads them back; the switch shows its off face.
    LoadMenu();
    world->Step();
    EXPECT_EQ(Music(), 0.0f);
    EXPECT_EQ(Listener(), 1.0f);
    Press("Settings Button");
    world->Step();
    // Looked up again because LoadMenu built a new world, and the objects of the first are gone.
    const AudioToggle& toggle = *Find("Music Toggle")->GetComponent<AudioToggle>();
    EXPECT_FALSE(toggle.on->activeSelf());
    EXPECT_TRUE(toggle.off->activeSelf());
    // This menu started muted, so the press also shows that the full volume was not lost by
    // starting at 0.
    Press("Music Toggle");
    EXPECT_EQ(Music(), musicVolume);
}

TEST_F(SettingsTest, HelpPagesCountUpThenTheLastPressGoesToPlay) {
    // With 2 stored, Play opens the modes. On a fresh profile it would open the tutorial, and the
    // check on modePopup would fail.
    Profile::SetInt("play", 2);
    MainMenu& menu = LoadMenu();
    Press("Help Button");
    GuideWindow& guide = *Find("Help Window")->GetComponent<GuideWindow>();
    // The first counter is read on opening and one more after each of the two presses, which makes
    // three entries.
    std::vector<std::string> counters{guide.page->text};
    for (int press = 0; press < 2; ++press) {
        // The next button rests half a second after each press, so a double tap reads one page.
        EXPECT_FALSE(guide.button->interactable);
        for (int i = 0; i < 40; ++i) {
            world->Step();
        }
        // Stops the test here if the rest has not ended, since Click on a resting button would say
        // nothing about the pages.
        ASSERT_TRUE(guide.button->interactable);
        guide.button->Click();
        counters.push_back(guide.page->text);
    }
    EXPECT_EQ(counters, (std::vector<std::string>{"1/3", "2/3", "3/3"}));
    // The last page rests as well, so the wait is needed once more before the press that leaves
    // the help.
    for (int i = 0; i < 40; ++i) {
        world->Step();
    }
    guide.button->Click();
    EXPECT_FALSE(Find("Help Popup")) << "the fourth press closes the help";
    EXPECT_TRUE(menu.modePopup->isOpen()) << "and goes on to Play";

    // Opened again, the pages start from the first.
    menu.modePopup->Close();
    Press("Help Button");
    // The same window object is used again, so its page count has to be reset on opening or it
    // would still read 3/3.
    EXPECT_EQ(guide.page->text, "1/3");
}

TEST_F(SettingsTest, TheHelpDemoReplaysTheTutorialThatCanBeClosed) {
    // 1 is what the profile holds once the tutorial has started its first Arena.
    Profile::SetInt("play", 1);
    MainMenu& menu = LoadMenu();
    Press("Help Button");
    Press("Help Demo");
    EXPECT_TRUE(menu.guidePopup->isOpen());
    // The tutorial and the menu popup replace each other: opening one closes the other, and
    // closing the tutorial brings the menu back.
    EXPECT_FALSE(menu.menuPopup->isOpen());
    Press("Tutorial Close");
    EXPECT_FALSE(menu.guidePopup->isOpen());
    EXPECT_TRUE(menu.menuPopup->isOpen());
}

TEST_F(SettingsTest, ShareScreenSpeaksThePlayersLanguageAndSharesTheLink) {
    for (const auto& [language, chinese] : {std::pair{"English", false}, std::pair{"Chinese", true}}) {
        SCOPED_TRACE(language);
        // Set before the scene is built, so the share screen comes up in that language. The
        // setting outlives the world, which is why the test ends by putting English back.
        engine::Localization::SetLanguage(language);
        LoadMenu();
        Press("Share Button");
        const ShareScreen& screen = *Find("Share Screen")->GetComponent<ShareScreen>();
        // Three objects belong to the Chinese layout and the two below to the other; exactly one
        // group is shown.
        for (const engine::GameObject* go : {screen.scan, screen.cn1, screen.cn2}) {
            EXPECT_EQ(go->activeSelf(), chinese);
        }
        for (const engine::GameObject* go : {screen.en1, screen.en2}) {
            EXPECT_EQ(go->activeSelf(), !chinese);
        }
        // The list of shares is static and grows across passes, so the test compares with the
        // count before the press instead of expecting 1.
        const size_t before = engine::ShareService::shared().size();
        Press("Share Send");
        ASSERT_EQ(engine::ShareService::shared().size(), before + 1);
        // The link is looked for inside the message, since the text around it depends on the
        // language.
        EXPECT_NE(engine::ShareService::shared().back().find(MainMenu::Instance->shareUrl), std::string::npos);
        EXPECT_TRUE(Find("Share Done"));
    }
    engine::Localization::SetLanguage("English");
}

TEST_F(SettingsTest, QualityChosenInTheSettingsHoldsUnlessTheCommandLineSaysOtherwise) {
    struct Case {
        int forced;
        bool stored;
        int storedLevel, device, expected;
    };
    // A forced level of -1 means none was given. With nothing stored the device's 2 is used, a
    // stored 3 beats the device's 2, and a forced 1 beats the stored 3.
    for (const Case c : {Case{-1, false, 0, 2, 2}, Case{-1, true, 3, 2, 3}, Case{1, true, 3, 2, 1}}) {
        EXPECT_EQ(QualityOptions::StartLevel(c.forced, c.stored, c.storedLevel, c.device), c.expected)
            << c.forced << " " << c.stored << " " << c.storedLevel << " " << c.device;
    }
    // The quality level is global, so it is put back at the end for the tests that follow.
    const int before = engine::QualitySettings::GetQualityLevel();
    LoadMenu();
    Press("Settings Button");
    Press("Quality High");
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 3);
    EXPECT_EQ(Profile::GetSetting("quality"), 3);
    engine::QualitySettings::SetQualityLevel(before);
}

TEST_F(SettingsTest, F3ShowsTheFrameRateReadoutAndItStaysShownInTheNextScene) {
    // A sixtieth of a second is 16.67 ms, shown with one decimal.
    EXPECT_EQ(effects::FPSDisplay::FrameLine(1.0f / 60.0f), "16.7 ms (60 fps)");
    EXPECT_EQ(effects::FPSDisplay::QualityLine(2), "Quality Setting:2");
    EXPECT_EQ(effects::FPSDisplay::FontSize(720), 14);

    // The flag is static and outlives each world. It is cleared at both ends, so the key press
    // starts from hidden and later tests do too.
    effects::FPSDisplay::shown = false;
    LoadMenu();
    engine::Keyboard& keys = engine::InputSystem::Of(*world).keyboard();
    keys.SetKey(engine::Key::F3, true);
    // The key has to be down during a frame for the press to be seen; the release gets a frame of
    // its own.
    world->Step();
    keys.SetKey(engine::Key::F3, false);
    world->Step();
    EXPECT_TRUE(effects::FPSDisplay::shown);
    ASSERT_NE(effects::FPSDisplay::Instance, nullptr);
    // Smoothed toward the fixed frame time of a headless world.
    for (int i = 0; i < 120; ++i) {
        world->Step();
    }
    // The readout follows the unscaled time, and after 120 frames its smoothed value has come
    // within a tenth of a millisecond of the frame time.
    EXPECT_NEAR(effects::FPSDisplay::Instance->deltaTime, world->unscaledDeltaTime(), 1e-4f);
    LoadMenu();
    EXPECT_TRUE(effects::FPSDisplay::shown);
    effects::FPSDisplay::shown = false;
}

TEST_F(SettingsTest, OnlyScreensWiderThanTwoToOneMoveTheMenusCornerPanelsIn) {
    struct Case {
        int width, height;
        float recordsX;
    };
    // 21:9 moves them; exactly 2:1 and 16:9 do not.
    for (const Case c : {Case{2520, 1080, -120.0f}, Case{2160, 1080, -40.0f}, Case{1920, 1080, -40.0f}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // LoadMenu cannot be used here: the screen size has to be set after the systems are
        // installed and before the scene is loaded and lays itself out.
        world = std::make_unique<engine::World>();
        game::InstallSystems(*world);
        engine::Screen::SetSize(c.width, c.height);
        engine::SceneManager::LoadScene("Menu");
        world->Step();
        // On the wide screen the panel sits 80 units further in: -120 instead of -40.
        EXPECT_EQ(Find("Records")->GetComponent<engine::RectTransform>()->anchoredPosition.x, c.recordsX);
    }
}

TEST_F(SettingsTest, WindowFlagsWinAndAreRememberedForTheNextStart) {
    using Asked = WindowPreferences::Asked;
    // Nothing stored, nothing asked: the built-in window.
    engine::WindowSettings w = WindowPreferences::Resolve({});
    EXPECT_EQ(w.width, 1280);
    EXPECT_FALSE(w.fullscreen);
    // Asked once, then remembered.
    Asked asked;
    asked.settings = {.width = 1920, .height = 1080, .fullscreen = true};
    // These flags say which parts of the settings were asked for; a part left unflagged comes from
    // the store or the built-in window.
    asked.size = asked.fullscreen = true;
    // Called for what it stores; the result is read by the next call, which asks for nothing.
    WindowPreferences::Resolve(asked);
    w = WindowPreferences::Resolve({});
    EXPECT_EQ(w.width, 1920);
    EXPECT_EQ(w.height, 1080);
    EXPECT_TRUE(w.fullscreen);
    // A flag wins over what is stored: --windowed alone keeps the stored size.
    Asked windowed;
    // Marks fullscreen as asked for while its value stays at the default, which means windowed.
    // The size is not flagged, so the stored 1920 remains.
    windowed.fullscreen = true;
    w = WindowPreferences::Resolve(windowed);
    EXPECT_FALSE(w.fullscreen);
    EXPECT_EQ(w.width, 1920);
    // A stored size out of range is not used.
    Profile::SetSetting("window_width", 0);
    // The stored width of 0 is passed over in favour of the built-in 1280.
    EXPECT_EQ(WindowPreferences::Resolve({}).width, 1280);
}

} // namespace
} // namespace frontend
