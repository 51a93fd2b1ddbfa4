/*
 * Checks how the match screen presents the participants: the leaderboard, the kill feed and the
 * labels that float over fighters. Rosters are made by hand, already sorted, and passed to
 * UpdateLeaderboard, which fills the rows and the local player's own score. Feed messages are
 * pooled objects parented to the feed, so they are read through its children and must go back to
 * the pool when their time is up. The floating label is driven by a camera, so its tests run
 * frames between moving the fighter and reading the label.
 */
#include "hud_fixture.h"

#include "match/player_info.h"
#include "platform/camera/camera.h"
#include "platform/scene/object_pool.h"
#include "platform/text/localization.h"
#include "platform/ui/canvas_scaler.h"
#include "ui/client_hud.h"
#include "ui/kill_info_item.h"
#include "ui/leaderboard_item.h"
#include "ui/number_effect.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

using Roster = std::vector<std::shared_ptr<match::PlayerInfo>>;

// A roster already sorted and numbered, as the match manager hands it over; `local` is the index of the
// local player's record (or -1).
Roster MakeRoster(int count, int local) {
    // Scores fall by 100 and kills by 1 per place, so index 6 is P7 with 400 points and 4 kills.
    // With local at -1 no record is marked as the player.
    Roster roster;
    for (int i = 0; i < count; ++i) {
        auto p = std::make_shared<match::PlayerInfo>(i + 1);
        p->name = "P" + std::to_string(i + 1);
        p->score = 1000 - 100 * i;
        p->kills = 10 - i;
        p->isPlayer = i == local;
        roster.push_back(p);
    }
    return roster;
}

// The texts of one leaderboard line. The defaulted comparison lets a test check all three at once.
struct Row {
    std::string rank, name, score;
    bool operator==(const Row&) const = default;
};

class ScoreboardTest : public test::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        // The fixture's manager runs no match, so the rows have to be created here before a test
        // can read them.
        hud->InitLeaderboard();
    }
    Row RowAt(int i) const {
        const LeaderboardItem& r = *(*hud->list)[size_t(i)];
        return {r.rank->text, r.name->text, r.score->text};
    }
    engine::Vec4 RowColour(int i) const { return (*hud->list)[size_t(i)]->name->color; }
    Row OwnRow() const { return {hud->playerRank->text, hud->playerName->text, hud->playerScore->text}; }
};

TEST_F(ScoreboardTest, RowsAreBuiltOnce) {
    ASSERT_TRUE(hud->list);
    ASSERT_EQ(hud->list->size(), 5u);
    EXPECT_EQ(RowAt(0), (Row{"1.", "", "--"}));
    EXPECT_EQ(RowAt(4), (Row{"5.", "", "--"}));
    EXPECT_EQ((*hud->list)[0]->transform().parent(), &hud->leaderboardRoot->transform());
    hud->InitLeaderboard();
    // A second call must find the rows in place. Building them again would leave 10 children.
    EXPECT_EQ(hud->leaderboardRoot->transform().childCount(), 5);
}

TEST_F(ScoreboardTest, ThreeParticipantsLeaveTheLastRowsUntouched) {
    Roster roster = MakeRoster(3, 1);
    hud->UpdateLeaderboard(roster, *roster[1]);
    // The placeholder "--" gives way to the score only in rows that have a participant, so rows 4
    // and 5 keep theirs below.
    EXPECT_EQ(RowAt(0), (Row{"1.", "P1", "1000"}));
    EXPECT_EQ(RowAt(1), (Row{"2.", "P2", "900"}));
    EXPECT_EQ(RowAt(3), (Row{"4.", "", "--"}));
    EXPECT_EQ(RowAt(4), (Row{"5.", "", "--"}));
    EXPECT_EQ(RowColour(1), hud->selfColor);
    EXPECT_EQ(RowColour(0), engine::Vec4(1.0f));
    EXPECT_EQ(OwnRow(), (Row{"", "", ""})) << "shown in the table: no own row";
    // The target is read, not the shown number, because the counter needs two seconds to arrive.
    EXPECT_FLOAT_EQ(hud->score->target, 900.0f);
    EXPECT_EQ(hud->kills->text, "9");
}

// The local player drops from fourth to seventh, below the five rows. The own row then shows the
// new 400, while the score target of 700 and the 7 kills remain from the first update.
TEST_F(ScoreboardTest, LocalPlayerSeventhGetsTheOwnRowAndKeepsTheCounter) {
    Roster top = MakeRoster(7, 3);
    hud->UpdateLeaderboard(top, *top[3]);
    ASSERT_FLOAT_EQ(hud->score->target, 700.0f);

    Roster roster = MakeRoster(7, 6);
    hud->UpdateLeaderboard(roster, *roster[6]);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(RowColour(i), engine::Vec4(1.0f)) << i;
    }
    EXPECT_EQ(OwnRow(), (Row{"7.", "P7", "400"}));
    EXPECT_FLOAT_EQ(hud->score->target, 700.0f) << "the counter keeps what it last counted to";
    EXPECT_EQ(hud->kills->text, "7");
}

TEST_F(ScoreboardTest, BotMarkedAsPlayerIsShownWhite) {
    Roster roster = MakeRoster(4, 0);
    roster[0]->isBot = true;
    hud->UpdateLeaderboard(roster, *roster[2]);
    EXPECT_EQ(RowColour(0), engine::Vec4(1.0f));
    // The record passed as second argument has 800 points, yet the target stays 0: the counter
    // follows a row marked as the player and not as a bot.
    EXPECT_FLOAT_EQ(hud->score->target, 0.0f);
}

TEST_F(ScoreboardTest, KillFeedTextsAndLifetime) {
    engine::ObjectPool* pool = engine::ObjectPool::Find("UI");
    ASSERT_NE(pool, nullptr);
    hud->CreateKillInfo("Ann", "Bob", false);
    hud->CreateKillInfo("Me", "Bob", true);
    hud->CreateJoinInfo("Cid");
    // Checked before the items are read, because the helper below uses the child it gets without
    // testing for null.
    ASSERT_EQ(hud->killInfoRoot->transform().childCount(), 3);
    auto item = [&](int i) {
        return hud->killInfoRoot->transform().GetChild(i)->gameObject().GetComponent<KillInfoItem>();
    };
    EXPECT_EQ(item(0)->info->text, engine::Localization::Format("Battle_KillInfo", "Ann", "Bob"));
    EXPECT_TRUE(item(0)->enemy->activeSelf());
    EXPECT_FALSE(item(0)->self->activeSelf());
    // With the flag set, the killer's name is replaced by the localized word for "You", so "Me"
    // does not appear.
    EXPECT_EQ(item(1)->info->text,
              engine::Localization::Format("Battle_KillInfo", engine::Localization::Get("You"), "Bob"));
    EXPECT_TRUE(item(1)->self->activeSelf());
    EXPECT_EQ(item(2)->info->text, engine::Localization::Format("Battle_KillInfo_Join", "Cid"));
    EXPECT_FALSE(item(2)->self->activeSelf());

    // Messages get their places when a frame runs, so positions are read after this step. Older
    // ones sit lower.
    world.Step();
    EXPECT_FLOAT_EQ(item(2)->transform().localPosition().y, 0.0f) << "the newest on top";
    EXPECT_LT(item(0)->transform().localPosition().y, item(1)->transform().localPosition().y);

    world.Advance(2.6f);
    // Both checks are needed: a message could be back in the pool and still hang under the feed,
    // where it would be counted.
    EXPECT_EQ(pool->spawnedCount(), 0);
    EXPECT_EQ(hud->killInfoRoot->transform().childCount(), 0) << "returned messages leave the feed";
}

class SurvivalFeedTest : public test::HudFixture {
protected:
    SurvivalFeedTest() : HudFixture(MatchMode::Survival) {}
};

// The text carries the number of survivors, 4 + 17 = 21, instead of names. The flag chooses
// between the two wordings.
TEST_F(SurvivalFeedTest, KillMessagesCountSurvivorsAndNameNobody) {
    manager->playerCount = 4;
    manager->fakePlayer = 17;
    hud->CreateKillInfo("Ann", "Bob", true);
    hud->CreateKillInfo("", "", false);
    auto text = [&](int i) {
        return hud->killInfoRoot->transform().GetChild(i)->gameObject().GetComponent<KillInfoItem>()->info->text;
    };
    EXPECT_EQ(text(0), engine::Localization::Format("Battle_KillInfo_Survival", "21"));
    EXPECT_EQ(text(1), engine::Localization::Format("Battle_KillInfo_Survival1", "21"));
    EXPECT_EQ(text(0).find("Ann"), std::string::npos);
    // Shows that the number really reached the text, which comparing two formatted strings cannot
    // prove if the term is missing.
    EXPECT_NE(text(0).find("21"), std::string::npos);
}

TEST_F(ScoreboardTest, FloatingLabelHidesOffScreenAndComesBack) {
    world.SetDrawn(true); // the label follows its fighter only on a drawn screen
    engine::GameObject& camObject = world.CreateObject("Main Camera");
    // The camera stands at x = 0 and looks down at the origin, so the fighter there appears
    // halfway across the screen and the label's x is 0.
    camObject.transform().SetPositionAndRotation(engine::Vec3(0, 10, -10), engine::Euler(45, 0, 0));
    camObject.AddComponent<engine::Camera>();
    engine::GameObject& fighter = world.CreateObject("Fighter");

    ClientHud* label = hud->CreateHud(fighter.transform(), true, "Ann", 3);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->transform().parent(), &hud->hudRoot->transform());
    EXPECT_EQ(label->nameLabel->text, "Ann");
    EXPECT_EQ(label->levelLabel->text, engine::Localization::Format("HUD_Level", "3"));
    EXPECT_FLOAT_EQ(label->targetHeight, 1.8f);

    world.Step();
    EXPECT_TRUE(label->nameLabel->gameObject().activeSelf());
    const engine::Vec3 v = engine::Camera::main()->WorldToViewportPoint(engine::Vec3(0, 1.8f, 0));
    const engine::Vec2 r = hud->cs->referenceResolution;
    // Viewport coordinates run from 0 to 1, while the label is placed from the canvas centre. So
    // 0.5 is taken off before scaling by the reference height, and the label's own offset is added
    // last.
    EXPECT_NEAR(label->transform().localPosition().y, (v.y - 0.5f) * r.y + label->offset, 1e-3f);
    EXPECT_NEAR(label->transform().localPosition().x, 0.0f, 1e-3f);

    fighter.transform().SetPosition(engine::Vec3(60, 0, 0)); // past the right edge
    world.Step();
    EXPECT_FALSE(label->nameLabel->gameObject().activeSelf());
    EXPECT_FALSE(label->levelLabel->gameObject().activeSelf());
    fighter.transform().SetPosition(engine::Vec3(2, 0, 0));
    // The label hid its texts and not itself, so it still gets updates and can bring them back.
    world.Step();
    EXPECT_TRUE(label->nameLabel->gameObject().activeSelf());
    EXPECT_GT(label->transform().localPosition().x, 0.0f);

    label->SetRed(true);
    EXPECT_EQ(label->nameLabel->color, engine::Vec4(1, 0, 0, 1));
    world.Destroy(fighter);
    // Two frames give the label an update after the fighter is gone, in which it must cope with
    // the lost target.
    world.Step();
    world.Step();
    EXPECT_FALSE(label->nameLabel->gameObject().activeSelf()) << "a label without its fighter stays hidden";
}

} // namespace
} // namespace ui
