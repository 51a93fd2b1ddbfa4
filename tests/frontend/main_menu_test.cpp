/*
 * Checks the main menu from its plain rules up to its buttons and popups. The first tests call the
 * nickname, skill, task and roster functions directly; the MenuFixture tests load the menu, act on
 * it and read labels, popups and stored values. The menu takes its state from the profile when it
 * starts, so a test stores what it wants shown before LoadMenu(), and plays a restart by dropping
 * the world and loading again. The chosen hero, its tasks and the skill levels land in ToolKit's
 * static fields, which outlive a test.
 */
#include "menu_fixture.h"

#include "frontend/game_mode.h"
#include "frontend/hero_tasks.h"
#include "frontend/model_data.h"
#include "frontend/skills.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "platform/services/rating_prompt.h"
#include "platform/store/profile.h"
#include "platform/text/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/popup.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_navigation.h"
#include "ui/number_effect.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>

namespace frontend {
namespace {

using match::ToolKit;
using menutest::MenuFixture;

TEST(MainMenuTest, NicknameWidthRule) {
    struct Case {
        const char* text;
        bool fits;
    };
    // The width must lie between 6 and 14: plain ASCII letters count 1, the accented and Chinese
    // characters here 2, so 中文中 fits with only three. Text that is not valid UTF-8 is refused
    // whatever its width. The literal with \xff\xfe is split because d, e and f are hex digits and
    // would be read as part of the escape.
    const Case cases[] = {
        {"", false},
        {"abcde", false},            // 5
        {"abcdef", true},            // 6
        {"abcdefghijklmn", true},    // 14
        {"abcdefghijklmno", false},  // 15
        {"abcdeé", true},            // 5 + 2 = 7
        {"abcdefé", true},           // 7 characters, width 8
        {"ab?de", true},             // a question mark counts 2
        {"中文中", true},            // 6
        {"中文中文中文中文", false}, // 16
        {"abc\xff\xfe"
         "def",
         false},                   // not UTF-8
        {"abcdef\xe4\xb8", false}, // a character cut short
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MainMenu::NicknameFits(c.text), c.fits) << c.text;
    }
}

TEST(MainMenuTest, SkillLevelsFromHeroesOwned) {
    std::vector<ModelData> roster(6);
    const int32_t types[] = {0, 2, 2, 5, 6, -1};
    for (size_t i = 0; i < roster.size(); ++i) {
        roster[i].skillType = types[i];
    }
    struct Case {
        std::vector<int32_t> list;
        SkillLevels levels;
    };
    // An owned hero adds one level to its skill, at index skillType - 1. Owning the first four
    // gives types 0, 2, 2 and 5: type 0 adds nothing, the two 2s make index 1 a 2, and the 5 makes
    // index 4 a 1. A hero past the end of the list counts as not owned.
    const Case cases[] = {
        {{1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}, // a hero with no skill
        {{1, 1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}},
        {{1, 1, 1, 1, 0, 0}, {0, 2, 0, 0, 1}}, // two of skill 2
        {{1, 1, 1, 1, 1, 1}, {0, 2, 0, 0, 1}}, // types 6 and -1 add nothing
        {{0, 1}, {0, 1, 0, 0, 0}},             // a list shorter than the roster
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComputeSkillLevels(roster, c.list), c.levels);
    }
}

TEST(MainMenuTest, HeroTasksRegisterTheLastOfEachKind) {
    // The fields are static, so an earlier test's tasks would still be there; the requiredScore of
    // 0 checked below depends on this.
    menutest::ResetToolKit();
    std::vector<ModelData> roster(6);
    roster[0].unlocked = true;
    roster[0].requiredKills = 5; // owned: ignored
    roster[1].requiredKills = 10;
    roster[2].requiredKills = 20;
    roster[3].price = 500; // for sale only: registers nothing
    roster[4].requiredTotalKills = 100;
    roster[4].requiredScore = 3000; // a hero's second task is ignored
    roster[5].requiredTime = 120;
    // Heroes 1 and 2 both ask for kills, and the later one wins: 20 with index 2, not 10 with
    // index 1.
    RegisterHeroTasks(roster, {1, 0, 0, 0, 0, 0});
    EXPECT_EQ(ToolKit::requiredKills, 20);
    EXPECT_EQ(ToolKit::killsIndex, 2);
    EXPECT_EQ(ToolKit::requiredTotalKills, 100);
    EXPECT_EQ(ToolKit::totalKillsIndex, 4);
    EXPECT_EQ(ToolKit::requiredScore, 0);
    EXPECT_EQ(ToolKit::requiredTime, 120);
    EXPECT_EQ(ToolKit::timeIndex, 5);
}

TEST(MainMenuTest, ShippedRosterHasEveryHeroAndItsNamesInBothLanguages) {
    const game::SetupResult setup = game::RegisterGame();
    ASSERT_TRUE(setup.ok) << ::testing::PrintToString(setup.errors);
    const std::vector<ModelData> roster = LoadRoster(DefaultRosterPath());
    ASSERT_EQ(roster.size(), 21u);
    EXPECT_TRUE(roster[0].unlocked);
    for (size_t i = 0; i < roster.size(); ++i) {
        // The position in the roster doubles as the model number and as the index into the stored
        // list of owned heroes, so reordering the roster would hand players other heroes.
        EXPECT_EQ(roster[i].modelName, "Model " + std::to_string(i));
        ASSERT_TRUE(engine::Localization::HasTerm(roster[i].name)) << roster[i].name;
        for (const char* language : {engine::Localization::kEnglish, engine::Localization::kChineseSimplified}) {
            engine::Localization::SetLanguage(language);
            EXPECT_NE(engine::Localization::Get(roster[i].name), "") << roster[i].name << " in " << language;
        }
    }
    // The language is global state; later tests start from English again.
    engine::Localization::SetLanguage(engine::Localization::kEnglish);
}

TEST(MainMenuTest, RosterLeavesOutAHeroWithoutModel) {
    const game::SetupResult setup = game::RegisterGame();
    ASSERT_TRUE(setup.ok) << ::testing::PrintToString(setup.errors);
    const std::string path = std::filesystem::temp_directory_path() / "roster_missing_model.json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // LoadRoster opens the file.
    std::ofstream(path) << R"({"heroes": [{"modelName": "Model 0", "name": "Guard", "unlocked": true},
                                         {"modelName": "Model 99", "name": "Ghost", "price": 10},
                                         {"modelName": "Model 1", "name": "Scout", "price": 500}]})";
    std::vector<std::string> lines;
    engine::Log::SetObserver([&lines](std::string_view line) { lines.emplace_back(line); });
    const std::vector<ModelData> roster = LoadRoster(path);
    // The observer holds a reference to lines, so it must go before lines does.
    engine::Log::SetObserver(nullptr);
    std::filesystem::remove(path);
    ASSERT_EQ(roster.size(), 2u);
    // Scout moves up into the slot of the hero left out, so from there on a roster index no longer
    // matches the model number.
    EXPECT_EQ(roster[1].name, "Scout");
    EXPECT_EQ(roster[1].price, 500);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"Model 99\""), std::string::npos) << lines[0];
}

TEST_F(MenuFixture, FirstStartWritesDefaultsAndShowsTheChosenHero) {
    MainMenu& menu = LoadMenu();
    EXPECT_EQ(Profile::GetInt("money"), 1000);
    EXPECT_EQ(Profile::GetInt("best_survival"), 50);
    EXPECT_EQ(Profile::GetInt("selected"), 0);
    ASSERT_EQ(ToolKit::list.size(), 21u);
    EXPECT_EQ(ToolKit::list[0], 1);
    EXPECT_EQ(Profile::GetList(), ToolKit::list);

    EXPECT_EQ(menu.money->target, 1000.0f);
    EXPECT_EQ(menu.money->value->text, "1,000");
    EXPECT_EQ(menu.scoreLabel->text, "0");
    EXPECT_EQ(menu.timeLabel->text, "00:00");
    EXPECT_EQ(menu.surviverLabel->text, "50");
    EXPECT_EQ(menu.pvpLabel->text, "8");
    EXPECT_TRUE(menu.menuPopup->isOpen());
    EXPECT_FALSE(Visible("Shop Badge"));
    EXPECT_FALSE(Visible("Leaderboard Button"));
    ASSERT_TRUE(menu.avatar);
    EXPECT_EQ(menu.avatar->transform().parent(), menu.characterRoot);
}

TEST_F(MenuFixture, RecordsBadgeAndSelectionComeFromTheProfile) {
    Profile::SetInt("highscore", 12345);
    Profile::SetInt("best_time", 125);
    Profile::SetInt("message", 2);
    std::vector<int32_t> list(21, 0);
    list[0] = list[3] = 1;
    Profile::SetList(list);
    Profile::SetInt("selected", 3);
    MainMenu& menu = LoadMenu();
    EXPECT_EQ(menu.scoreLabel->text, "12,345");
    EXPECT_EQ(menu.timeLabel->text, "02:05");
    EXPECT_TRUE(Visible("Shop Badge"));
    EXPECT_EQ(menu.messageLabel->text, "2");
    EXPECT_TRUE(menu.data[3].unlocked);

    // Opening the shop clears the badge for good.
    Find("Shop Button")->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(Profile::GetInt("message"), 0);
    EXPECT_FALSE(Visible("Shop Badge"));
    // The shop may take some frames to open after the click; the limit turns a popup that never
    // opens into a failure instead of a hang.
    for (int frame = 0; frame < 600 && !menu.shopPopup->isOpen(); ++frame) {
        world->Step();
    }
    EXPECT_FALSE(menu.menuPopup->isOpen());
    EXPECT_TRUE(menu.shopPopup->isOpen());
}

TEST_F(MenuFixture, NicknameIsStoredOnlyWhenItFits) {
    MainMenu& menu = LoadMenu();
    // Width 3, under the minimum of 6: the popup opens, nothing is stored and the field is
    // emptied.
    menu.nicknameInput->Submit("abc");
    EXPECT_TRUE(menu.inputError->isOpen());
    EXPECT_FALSE(engine::SecureStore::VerifyString("nickname"));
    EXPECT_EQ(menu.nicknameInput->text, "");
    menu.inputError->Close();

    // The caption gives way to the name while it is typed, and comes back with the stored name.
    menu.nicknameInput->Type("Braw");
    menu.nicknameInput->Type("ler");
    EXPECT_FALSE(Visible("Placeholder"));
    menu.nicknameInput->Submit(menu.nicknameInput->text);
    EXPECT_TRUE(Visible("Placeholder"));
    EXPECT_FALSE(menu.inputError->isOpen());
    EXPECT_EQ(engine::SecureStore::GetString("nickname"), "Brawler");
    EXPECT_EQ(menu.nicknamePlaceholder->text, "Brawler");

    // The next menu start shows it in the field.
    world.reset();
    // The menu reference above died with the old world, so only the new menu may be read.
    EXPECT_EQ(LoadMenu().nicknamePlaceholder->text, "Brawler");
}

// Escape closes the popup on top, as its own Close or Back would: over the menu, and the skills over the shop.
TEST_F(MenuFixture, EscapeClosesTheOpenPopup) {
    MainMenu& menu = LoadMenu();
    // Press and release are both set before a frame runs, so the key is not still held when the
    // next popup is tried.
    const auto escape = [&] {
        engine::InputSystem::Of(*world).keyboard().SetKey(engine::Key::Escape, true);
        engine::InputSystem::Of(*world).keyboard().SetKey(engine::Key::Escape, false);
        world->Step();
        world->Step();
    };
    for (engine::Popup* popup : {menu.modePopup, menu.inputError, menu.newSkillPopup, menu.ratePopup}) {
        SCOPED_TRACE(popup->gameObject().name);
        popup->Open();
        escape();
        EXPECT_FALSE(popup->isOpen());
        EXPECT_TRUE(menu.menuPopup->isOpen());
    }

    Find("Shop Button")->GetComponent<engine::Button>()->Click();
    for (int frame = 0; frame < 600 && !Visible("Skills Button"); ++frame) {
        world->Step();
    }
    Find("Skills Button")->GetComponent<engine::Button>()->Click();
    ASSERT_TRUE(Visible("Skills Popup"));
    EXPECT_EQ(engine::UiNavigation::Of(*world).TopPopup(), Find("Skills Popup")->GetComponent<engine::Popup>());
    escape();
    EXPECT_FALSE(Visible("Skills Popup"));
    EXPECT_TRUE(menu.shopPopup->isOpen());
    // With the skills gone the shop is on top, so the same key now leads back to the menu, which
    // may take some frames.
    escape();
    for (int frame = 0; frame < 600 && !menu.menuPopup->isOpen(); ++frame) {
        world->Step();
    }
    EXPECT_FALSE(menu.shopPopup->isOpen());
    EXPECT_TRUE(menu.menuPopup->isOpen());
}

// The Rate button shows the local prompt on screen until either of its buttons answers it.
TEST_F(MenuFixture, RateShowsThePromptUntilItIsAnswered) {
    MainMenu& menu = LoadMenu();
    // The second pass also shows that answering once does not keep the button from raising the
    // prompt again.
    for (const char* answer : {"Rate Now", "Rate Later"}) {
        SCOPED_TRACE(answer);
        Find("Rate Button")->GetComponent<engine::Button>()->Click();
        ASSERT_TRUE(menu.ratePopup->isOpen());
        EXPECT_TRUE(engine::RatingPrompt::isShowing());
        Find(answer)->GetComponent<engine::Button>()->Click();
        EXPECT_FALSE(menu.ratePopup->isOpen());
        EXPECT_FALSE(engine::RatingPrompt::isShowing());
    }
}

TEST_F(MenuFixture, NewSkillBadgeAndPopupUntilTheSkillsAreSeen) {
    // Heroes 5 and 7 of the shipped roster both raise skill 2.
    std::vector<int32_t> list(21, 0);
    list[0] = list[5] = 1;
    Profile::SetList(list);
    MainMenu& menu = LoadMenu();
    EXPECT_EQ(ToolKit::skill2Level, 1);
    menu.Shop();
    EXPECT_TRUE(menu.skillActiveMessage->activeSelf());
    EXPECT_EQ(menu.skillMessageLabel->text, "1");
    EXPECT_TRUE(menu.newSkillPopup->isOpen());
    EXPECT_EQ(menu.newSkillName->text, engine::Localization::Get("Skill2_Name"));
    // Skills are numbered from 1 and the array from 0, so skills[1] is skill 2. Its text carries
    // 10 at level 1 and 20 at level 2, which the second half checks.
    EXPECT_EQ(menu.skills[1].desc->text, engine::Localization::Format("Skill2_Desc", 10));
    // A skill not owned is greyed and shows its first level.
    EXPECT_EQ(menu.skills[0].level->text, engine::Localization::Format("Skill_Level", 1));
    EXPECT_EQ(menu.skills[0].desc->text, engine::Localization::Format("Skill1_Desc", 10));
    menu.Open_Skill();
    EXPECT_FALSE(menu.skillActiveMessage->activeSelf());
    // Opening the skills stores the level that was seen. The second half builds on it: level 2
    // against a stored 1 brings the badge back, while the popup, shown for the first level, stays
    // closed.
    EXPECT_EQ(Profile::GetInt("skill2"), 1);
    menu.newSkillPopup->Close();

    // A second hero of the same skill: the badge again, no popup.
    list[7] = 1;
    Profile::SetList(list);
    world.reset();
    MainMenu& again = LoadMenu();
    EXPECT_EQ(ToolKit::skill2Level, 2);
    again.Shop();
    EXPECT_TRUE(again.skillActiveMessage->activeSelf());
    EXPECT_FALSE(again.newSkillPopup->isOpen());
    EXPECT_EQ(again.skills[1].desc->text, engine::Localization::Format("Skill2_Desc", 20));
}

// Breaks the check of the stored record through a separate SQLite connection and leaves the value
// as it is. An UPDATE that matches no row still returns SQLITE_OK, and a failed ASSERT leaves only
// this helper, so the caller must confirm for itself that the tamper took.
void TamperHighscore() {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((engine::Profile::Directory() + "/profile.db").c_str(), &db), SQLITE_OK);
    // Waits up to 2 seconds for a lock held by another connection to the same file instead of
    // failing at once.
    sqlite3_busy_timeout(db, 2000);
    // A value whose check no longer matches it.
    EXPECT_EQ(
        sqlite3_exec(db, "UPDATE secure SET mac = zeroblob(32) WHERE key = 'highscore'", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
}

TEST_F(MenuFixture, PvpOpensAtTheArenaScoreGate) {
    struct Case {
        int32_t highscore; ///< negative: absent
        bool tampered;
        bool open; ///< after the menu's start
    };
    // A tampered record reads as absent until the menu starts; the profile then comes back from its verified
    // copy, so the record the player earned still opens the mode.
    const Case cases[] = {
        {-1, false, false}, {999, false, false}, {1000, false, true}, {5000, false, true}, {5000, true, true}};
    // 999 and 1000 pin the gate: the mode opens when the record reaches 1000, not only when it
    // passes it.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "highscore " << c.highscore << (c.tampered ? " tampered" : ""));
        menutest::ClearProfile();
        if (c.highscore >= 0) {
            Profile::SetInt("highscore", c.highscore);
        }
        if (c.tampered) {
            TamperHighscore();
            ASSERT_FALSE(Profile::VerifyInt("highscore")) << "the tamper did not take";
        }
        // Asked before the menu starts, so the tampered 5000 must still read as locked here,
        // although the button is open further down.
        EXPECT_EQ(GameMode::Unlocked(1000), c.open && !c.tampered);
        LoadMenu().modePopup->Open();
        world->Step();
        ASSERT_TRUE(Find("PvP Button"));
        const auto* mode = Find("PvP Button")->GetComponent<GameMode>();
        EXPECT_EQ(mode->button->interactable, c.open);
        EXPECT_EQ(mode->icon->activeSelf(), !c.open);
        EXPECT_EQ(mode->unlock->activeSelf(), !c.open);
        EXPECT_EQ(mode->stats->activeSelf(), c.open);
        EXPECT_EQ(mode->unlockLabel->text, engine::Localization::Format("Unlock_PvP", 1000));
    }
}

TEST_F(MenuFixture, PlayOpensTheModesWithTheChosenHeroAndItsTasks) {
    Profile::SetInt("play", 3);
    std::vector<int32_t> list(21, 0);
    list[0] = list[2] = 1;
    Profile::SetList(list);
    Profile::SetInt("selected", 2);
    MainMenu& menu = LoadMenu();
    Find("Play Button")->GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(menu.modePopup->isOpen());
    EXPECT_EQ(ToolKit::modelName, "Model 2");
    EXPECT_EQ(ToolKit::requiredKills, 30); // the last locked hero with a kill task
    EXPECT_EQ(ToolKit::killsIndex, 20);

    // PvP with no room service to reach shows the network popup and stays in the mode popup.
    Profile::SetInt("highscore", 2000);
    // Called directly, not through the button. The record of 2000 is over the gate of 1000, so it
    // is the missing connection and not the score that keeps the player in the menu.
    menu.PlayPvPMode();
    world->Step();
    EXPECT_EQ(engine::SceneManager::ActiveScene(), "Menu");
    EXPECT_TRUE(menu.modePopup->isOpen());
    EXPECT_TRUE(Visible("Network Popup"));
}

} // namespace
} // namespace frontend
