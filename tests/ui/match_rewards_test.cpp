/*
 * Checks the pure calculations behind the end screen and the canvas: coins, stars, advert cadence
 * and reference resolution. No world or screen is needed, since the functions get what they use as
 * arguments. The cadence functions return the counter to store, and the tests hand it back in on
 * the next call as a caller would.
 */
#include "ui/match_rewards.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(MatchRewardsTest, RewardFormulas) {
    struct Case {
        int32_t score, level, match, online;
    };
    // The match reward is 20 per level plus score / 20 up to 250, so 12000 points at level 9 give
    // 180 + 250 = 430. The online reward is score / 20 up to 500, without the level.
    const Case cases[] = {
        {300, 4, 95, 15},     // a first good match
        {0, 3, 60, 0},        // no score: the level alone pays
        {6000, 2, 290, 300},  // the match share is capped at 250
        {12000, 9, 430, 500}, // PvP caps at 500 whatever the level
        {19, 1, 20, 0},       // integer division truncates
        {-100, 1, 20, 0},     // a negative score never takes coins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "score " << c.score << " level " << c.level);
        EXPECT_EQ(MatchReward(c.score, c.level), c.match);
        EXPECT_EQ(OnlineReward(c.score), c.online);
    }
}

TEST(MatchRewardsTest, Stars) {
    // Arena against the best score: strictly above half, strictly above 80 %.
    EXPECT_TRUE(ArenaStars(300, 0).star2 && ArenaStars(300, 0).star3);
    // With no record yet the limits are 0, and a score of 0 is not strictly above them.
    EXPECT_FALSE(ArenaStars(0, 0).star2 || ArenaStars(0, 0).star3);
    EXPECT_FALSE(ArenaStars(500, 1000).star2);
    EXPECT_TRUE(ArenaStars(501, 1000).star2);
    EXPECT_FALSE(ArenaStars(800, 1000).star3);
    EXPECT_TRUE(ArenaStars(801, 1000).star3);

    // Places up to 10 earn the second star, and place 1 the third.
    EXPECT_TRUE(SurvivalStars(10).star2);
    EXPECT_FALSE(SurvivalStars(10).star3);
    EXPECT_FALSE(SurvivalStars(11).star2);
    EXPECT_TRUE(SurvivalStars(1).star3);

    // Rank 0 is turned into 8 before the stars are worked out. Taken as it is, it would look
    // better than first place.
    EXPECT_EQ(ShownRank(0), 8);
    EXPECT_EQ(ShownRank(3), 3);
    EXPECT_FALSE(OnlineStars(ShownRank(0)).star2);
    EXPECT_TRUE(OnlineStars(2).star2);
    EXPECT_FALSE(OnlineStars(2).star3);
    EXPECT_TRUE(OnlineStars(1).star3);
}

TEST(MatchRewardsTest, ArenaCadenceShowsEveryThirdMatch) {
    int32_t ads = 0;
    std::vector<bool> shown;
    for (int match = 0; match < 6; ++match) {
        AdCadence c = ArenaAdCadence(ads, 3);
        shown.push_back(c.showInterstitial);
        ads = c.stored;
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, false, false, true}));
    // With an interval of 1 the very first match already shows one.
    EXPECT_TRUE(ArenaAdCadence(0, 1).showInterstitial);
}

TEST(MatchRewardsTest, SurvivalCadenceGathersAMinute) {
    AdCadence first = SurvivalAdCadence(0, 40);
    EXPECT_FALSE(first.showInterstitial);
    EXPECT_EQ(first.stored, 40);
    AdCadence second = SurvivalAdCadence(first.stored, 25);
    EXPECT_TRUE(second.showInterstitial);
    // The 5 s beyond the minute are dropped, not carried into the next count.
    EXPECT_EQ(second.stored, 0);
    EXPECT_TRUE(SurvivalAdCadence(0, 60).showInterstitial);
    EXPECT_FALSE(SurvivalAdCadence(0, 59).showInterstitial);
}

TEST(MatchRewardsTest, CanvasFitting) {
    const engine::Vec2 scene(1920, 1080);
    EXPECT_EQ(FitReferenceResolution(4.0f / 3.0f, scene), engine::Vec2(2048, 1536));
    engine::Vec2 tall = FitReferenceResolution(1.6f, scene);
    EXPECT_FLOAT_EQ(tall.x, 1920.0f);
    // In the middle band the width stays and the height grows to suit the narrower screen: 1080 *
    // 1.7778 / 1.6 = 1200.
    EXPECT_NEAR(tall.y, 1080.0f * 1.7777778f / 1.6f, 1e-3f);
    EXPECT_EQ(FitReferenceResolution(1.5f, scene).x, 1920.0f); // 1.5 is already the middle band
    // From 16:9 upwards the given size comes back unchanged. A size other than 1920 x 1080 tells
    // this apart from a fixed result.
    EXPECT_EQ(FitReferenceResolution(16.0f / 9.0f, engine::Vec2(1000, 500)), engine::Vec2(1000, 500));
    EXPECT_EQ(FitReferenceResolution(2.2f, engine::Vec2(1000, 500)), engine::Vec2(1000, 500));
}

} // namespace
} // namespace ui
