/*
 * Plays match ends in the three modes and checks what they show, store, pay and log, together with
 * the adverts that follow. EndFixture resets the stored profile and the advert state, then lets
 * HudFixture build the screen for its mode. A test calls the EndMatch variant of that mode, reads
 * the stored values at once, and calls Settle before it reads anything that takes time, such as
 * the reward counter or a video's outcome. SecureStore and Advertising are shared by the process,
 * so a test must not count on what an earlier one left there.
 */
#include "hud_fixture.h"

#include "match/player_info.h"
#include "match/tool_kit.h"
#include "platform/core/event_log.h"
#include "platform/services/advertising.h"
#include "platform/store/analytics_log.h"
#include "platform/store/secure_store.h"
#include "platform/ui/button.h"
#include "ui/number_effect.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

using engine::SecureStore;

// FreshProfile deletes these keys. A key the end screen writes has to be listed here, or its value
// carries over into the next test.
const char* const kKeys[] = {"play",
                             "money",
                             "highscore",
                             "best_kills",
                             "best_time",
                             "best_survival",
                             "highscore_survival",
                             "best_kills_survival",
                             "best_time_survival",
                             "survival_time",
                             "best_pvp_rank",
                             "ads"};

// A key that was never written reads as 0, the same as an empty record.
int Stored(const char* key) {
    return SecureStore::GetInt(key, 0);
}

// The stored profile as the menu leaves it on a first run.
void FreshProfile() {
    for (const char* key : kKeys) {
        SecureStore::DeleteKey(key);
    }
    SecureStore::SetInt("money", 1000);
    // For places and ranks lower is better, so these records start at a poor place instead of 0,
    // which no real place could beat.
    SecureStore::SetInt("best_survival", 50);
    SecureStore::SetInt("best_pvp_rank", 8);
}

// The mode is a template argument because TEST_F needs a fixture that can be built without
// constructor arguments.
template <MatchMode Mode> class EndFixture : public test::HudFixture {
protected:
    EndFixture() : HudFixture(Mode) {}
    void SetUp() override {
        // Profile and advert settings come before HudFixture::SetUp, since that call builds the
        // screen and already runs its first frame. The zero countdown lets adverts end within the
        // 2.5 s of Settle, which also covers the two seconds the reward counter takes.
        FreshProfile();
        engine::Advertising::Reset();
        engine::Advertising::SetResult(engine::AdResult::Finished);
        engine::Advertising::SetCountdown(0.0f);
        world.AddSystem<engine::AdvertSystem>();
        HudFixture::SetUp();
    }
    void TearDown() override { engine::Advertising::Reset(); }

    bool Shown(engine::GameObject* go) const { return go->activeSelf(); }
    // Runs the advert countdowns and the reward counter to their ends.
    void Settle() { world.Advance(2.5f); }
};

using ArenaEndTest = EndFixture<MatchMode::Arena>;
using SurvivalEndTest = EndFixture<MatchMode::Survival>;
using OnlineEndTest = EndFixture<MatchMode::Online>;

TEST_F(ArenaEndTest, FirstMatchBeatsTheEmptyRecords) {
    nlohmann::json logged;
    engine::EventLog::SetObserver([&](const nlohmann::json& e) {
        if (e.value("ev", "") == "match_end") {
            logged = e;
        }
    });
    hud->EndMatch(300, 75, 4, 4);
    // The observer writes to the local variable logged, so it is removed as soon as the match end
    // has been recorded.
    engine::EventLog::SetObserver(nullptr);
    EXPECT_EQ(logged.value("stars", 0), 3);
    EXPECT_EQ(logged.value("best", false), true);
    // Level 4 pays 4 * 20 = 80 and the score 300 / 20 = 15, together 95. Added to the starting
    // 1000 this makes the balance of 1095 below.
    EXPECT_EQ(logged.value("reward", 0), 95);
    EXPECT_EQ(logged.value("time", 0), 75);
    EXPECT_TRUE(hud->endRoot->isOpen());
    EXPECT_TRUE(Shown(hud->star2) && Shown(hud->star3) && Shown(hud->best));
    EXPECT_EQ(Stored("highscore"), 300);
    EXPECT_EQ(Stored("best_kills"), 4);
    EXPECT_EQ(Stored("best_time"), 75);
    EXPECT_EQ(Stored("play"), 1);
    EXPECT_EQ(hud->reward, 95);
    EXPECT_EQ(Stored("money"), 1095);
    EXPECT_EQ(hud->endScore->text, "300");
    EXPECT_EQ(hud->endTime->text, "01:15");
    EXPECT_EQ(hud->endKills->text, "4");
    EXPECT_TRUE(hud->rewardButton->interactable);
    // The money is stored at once, but the shown reward counts up over two seconds, so its text
    // can be read only after this.
    Settle();
    EXPECT_EQ(hud->endReward->value->text, "95");
    auto events = engine::AnalyticsLog::Recent(2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "level_complete");
    EXPECT_EQ(events[0].fields, (nlohmann::json{{"level", "Arena"}}));
    EXPECT_EQ(events[1].name, "coin_gain");
    EXPECT_EQ(events[1].fields,
              (nlohmann::json{{"reason", "Arena Match"}, {"coin", "Money"}, {"amount", 95}, {"balance", 1095}}));
}

TEST_F(ArenaEndTest, RewardAndStarsAgainstTheRecord) {
    struct Case {
        int score, level, highscore, reward;
        bool star2, star3, best;
    };
    // The reward is 20 per level plus a twentieth of the score, that part capped at 250. For 6000
    // points at level 2 this is 40 + 250 = 290. Against a record of 9000 the stars need more than
    // 4500 and more than 7200, so only the second one shows.
    const Case cases[] = {
        {0, 3, 0, 60, false, false, false},       // nothing scored: the level pays
        {6000, 2, 9000, 290, true, false, false}, // capped share, above half of the record
        {700, 1, 800, 55, true, true, false},     // above 80 % but no record
        {800, 1, 800, 60, true, true, false},     // equal is not a record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "score " << c.score);
        // Record and balance are written anew for each case, as the match ends before it have
        // already paid out.
        SecureStore::SetInt("highscore", c.highscore);
        SecureStore::SetInt("money", 1000);
        hud->EndMatch(c.score, 10, 0, c.level);
        EXPECT_EQ(hud->reward, c.reward);
        EXPECT_EQ(Stored("money"), 1000 + c.reward);
        EXPECT_EQ(Shown(hud->star2), c.star2);
        EXPECT_EQ(Shown(hud->star3), c.star3);
        EXPECT_EQ(Shown(hud->best), c.best);
        EXPECT_EQ(Stored("highscore"), c.highscore);
    }
}

TEST_F(ArenaEndTest, EveryThirdMatchShowsAnInterstitial) {
    std::vector<int> ads;
    std::vector<bool> showing;
    for (int match = 0; match < 4; ++match) {
        hud->EndMatch(10, 10, 0, 1);
        // The advert is looked up before Settle lets it run out. Without that Settle, the third
        // match's advert could still be current when the fourth is checked.
        const engine::AdPlayback* ad = engine::Advertising::Current();
        showing.push_back(ad && ad->placement == "video");
        ads.push_back(Stored("ads"));
        Settle();
    }
    // The stored counter climbs to 1 and 2, and the third match shows the advert and starts over
    // from 0.
    EXPECT_EQ(ads, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(showing, (std::vector<bool>{false, false, true, false}));
}

TEST_F(ArenaEndTest, TripleRewardPaysTwiceMoreOnce) {
    hud->EndMatch(300, 75, 4, 4);
    Settle();
    // The video pays twice the base reward on top of what was already paid: 95 + 2 * 95 = 285
    // shown, and 1095 + 190 = 1285 stored.
    hud->ShowRewardedVideo2();
    EXPECT_TRUE(hud->mask->activeSelf());
    Settle();
    EXPECT_FALSE(hud->mask->activeSelf());
    EXPECT_EQ(Stored("money"), 1095 + 190);
    EXPECT_EQ(hud->endReward->value->text, "285");
    // Switched off after the payout so that one match cannot be tripled twice.
    EXPECT_FALSE(hud->rewardButton->interactable);
    auto events = engine::AnalyticsLog::Recent(2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].fields, (nlohmann::json{{"id", "rewarded_money"}}));
    EXPECT_EQ(events[1].fields, (nlohmann::json{{"reason", engine::Advertising::Second().rewardReason()},
                                                {"coin", "Money"},
                                                {"amount", 190},
                                                {"balance", 1285}}));

    hud->EndMatch(0, 5, 0, 1); // the next match end offers it again
    EXPECT_TRUE(hud->rewardButton->interactable);
}

// The mask must come down whatever the result, and the button must stay usable. The second pass
// relies on this, because it starts another video from the same end screen.
TEST_F(ArenaEndTest, SkippedOrFailedVideosGrantNothing) {
    hud->EndMatch(300, 75, 4, 4);
    Settle();
    for (engine::AdResult r : {engine::AdResult::Skipped, engine::AdResult::Failed}) {
        SCOPED_TRACE(engine::ToString(r));
        engine::Advertising::SetResult(r);
        hud->ShowRewardedVideo2();
        Settle();
        EXPECT_FALSE(hud->mask->activeSelf());
        EXPECT_EQ(Stored("money"), 1095);
        EXPECT_TRUE(hud->rewardButton->interactable);
        EXPECT_TRUE(hud->endRoot->isOpen());
    }
}

TEST_F(ArenaEndTest, ReviveVideoRevivesOnlyWhenWatched) {
    match::PlayerInfo record(1);
    manager->playerInfo = &record;
    // Skipped comes first because reviveUsed stays set once a watched video has revived the
    // player.
    for (engine::AdResult r : {engine::AdResult::Skipped, engine::AdResult::Finished}) {
        SCOPED_TRACE(engine::ToString(r));
        engine::Advertising::SetResult(r);
        hud->reviveRoot->Open();
        hud->ShowRewardedVideo1();
        EXPECT_TRUE(hud->mask->activeSelf());
        Settle();
        EXPECT_FALSE(hud->mask->activeSelf());
        const bool watched = r == engine::AdResult::Finished;
        EXPECT_EQ(hud->reviveRoot->isOpen(), !watched);
        EXPECT_EQ(manager->reviveUsed, watched);
    }
    EXPECT_EQ(engine::AnalyticsLog::Recent(1).at(0).fields, (nlohmann::json{{"id", "rewarded_revive"}}));
    // The record lives on this function's stack while the manager belongs to the fixture's world,
    // so the pointer is cleared before the record goes away.
    manager->playerInfo = nullptr;
}

TEST_F(ArenaEndTest, NoNetworkNoVideo) {
    // With the check answering false, both calls must return before they raise the mask or start
    // an advert.
    hud->networkCheck = [] { return false; };
    hud->ShowRewardedVideo1();
    hud->ShowRewardedVideo2();
    EXPECT_FALSE(hud->mask->activeSelf());
    EXPECT_EQ(engine::Advertising::Current(), nullptr);
}

TEST_F(ArenaEndTest, FirstNetworkCompletionPaysTheTripleReward) {
    hud->EndMatch(300, 75, 4, 4);
    Settle();
    engine::AdNetwork& first = engine::Advertising::First();
    // The video is started on the network directly and not through the HUD, so the test raises the
    // mask itself. The payout then has to come from the screen's listener on the first network.
    hud->mask->SetActive(true);
    first.ShowRewardedVideo("Default");
    Settle();
    EXPECT_FALSE(hud->mask->activeSelf());
    EXPECT_EQ(Stored("money"), 1095 + 190);
    // The video just played has been replaced, so one is ready again.
    EXPECT_EQ(first.cachedRewardedVideos(), 1);

    // No match ends here: the end of the interstitial alone must set the counter from 2 back to 0.
    SecureStore::SetInt("ads", 2);
    first.ShowInterstitial("Default");
    Settle();
    EXPECT_EQ(Stored("ads"), 0);
}

TEST_F(SurvivalEndTest, PlaceStarsRecordsAndPlayTimeCadence) {
    // The arguments are place, score, seconds, kills and level. The 40 s are stored but stay below
    // the 60 s at which an advert is due.
    hud->EndMatchSurvival(50, 120, 40, 2, 2);
    EXPECT_FALSE(Shown(hud->star2) || Shown(hud->star3) || Shown(hud->best)) << "place 50 is not a new best";
    EXPECT_EQ(Stored("best_survival"), 50);
    EXPECT_EQ(Stored("survival_time"), 40);
    EXPECT_EQ(hud->endSurviver->text, "50");
    EXPECT_EQ(hud->endTime->text, "00:40");
    EXPECT_EQ(engine::Advertising::Current(), nullptr);

    hud->EndMatchSurvival(1, 500, 25, 6, 5);
    EXPECT_TRUE(Shown(hud->star2) && Shown(hud->star3) && Shown(hud->best));
    EXPECT_EQ(Stored("best_survival"), 1);
    EXPECT_EQ(Stored("highscore_survival"), 500);
    EXPECT_EQ(Stored("best_kills_survival"), 6);
    // Each record is kept on its own, so a match can improve place, score and kills and still
    // leave the best time alone.
    EXPECT_EQ(Stored("best_time_survival"), 40) << "25 s does not beat 40 s";
    ASSERT_NE(engine::Advertising::Current(), nullptr) << "40 + 25 s of play";
    EXPECT_EQ(engine::Advertising::Current()->placement, "video");
    EXPECT_EQ(Stored("survival_time"), 0);
    // The score gives 500 / 20 = 25 and level 5 gives 5 * 20 = 100.
    EXPECT_EQ(hud->reward, 25 + 100);
    EXPECT_EQ(Stored("play"), 2);
}

TEST_F(OnlineEndTest, RankScoreAndTheLobbyAdvert) {
    // The flag is static and outlives a match, so it is cleared before each match end to show what
    // that call alone does.
    match::ToolKit::willPlayAds = false;
    hud->EndMatchOnline(0, 12000, 9, 5);
    // Rank 0 is shown as 8, which earns no second star and does not beat the stored 8.
    EXPECT_EQ(hud->endRank->text, "8");
    EXPECT_FALSE(Shown(hud->star2) || Shown(hud->best));
    // 12000 / 20 would be 600, but online pay stops at 500. The level adds nothing, as the second
    // match shows: 100 points at level 5 pay just 5.
    EXPECT_EQ(hud->reward, 500);
    EXPECT_EQ(Stored("money"), 1500);
    EXPECT_TRUE(match::ToolKit::willPlayAds);
    EXPECT_EQ(engine::Advertising::Current(), nullptr) << "the lobby shows it, not the end screen";

    match::ToolKit::willPlayAds = false;
    hud->EndMatchOnline(2, 100, 1, 5);
    EXPECT_TRUE(Shown(hud->star2) && !Shown(hud->star3) && Shown(hud->best));
    EXPECT_EQ(Stored("best_pvp_rank"), 2);
    EXPECT_EQ(hud->reward, 5);
    EXPECT_FALSE(match::ToolKit::willPlayAds) << "100 is not above 100";
}

} // namespace
} // namespace ui
