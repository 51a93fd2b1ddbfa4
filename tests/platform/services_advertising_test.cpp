/*
 * Drives simulated adverts through two networks and checks the results and events they raise, then
 * checks that a leaderboard reads its records on opening. The networks share one current advert,
 * one countdown and one result setting, all reached through static calls. Advance moves the advert
 * time on, so no test has to wait in real time. Because this state outlives a test, the fixture
 * resets it before and after.
 */
#include "platform/services/advertising.h"
#include "platform/services/leaderboard_service.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class AdvertisingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Advertising::Reset();
        Advertising::SetCountdown(1.0f);
    }
    void TearDown() override {
        Advertising::Reset();
        // Result and countdown are set here as well, so a test that changed them does not affect
        // the next.
        Advertising::SetResult(AdResult::Finished);
        Advertising::SetCountdown(3.0f);
    }
};

TEST_F(AdvertisingTest, ResultSettingDecidesEveryOutcome) {
    for (AdResult r : {AdResult::Finished, AdResult::Skipped, AdResult::Failed}) {
        SCOPED_TRACE(ToString(r));
        EXPECT_EQ(ParseAdResult(ToString(r)), r);
        Advertising::SetResult(r);
        // A list, not a single value, so that a handler called twice would show.
        std::vector<AdResult> got;
        Advertising::Second().Show("rewardedVideo", [&](AdResult result) { got.push_back(result); });
        // A failed advert never becomes the current one, while the other two outcomes occupy the
        // screen until the countdown ends.
        EXPECT_EQ(Advertising::Current() != nullptr, r != AdResult::Failed);
        Advertising::Advance(0.5f);
        if (r != AdResult::Failed) {
            EXPECT_TRUE(got.empty()) << "the countdown is still running";
            // 0.5 and 0.6 add up to 1.1 s, past the 1 s countdown.
            Advertising::Advance(0.6f);
        }
        EXPECT_EQ(got, std::vector<AdResult>{r});
        EXPECT_EQ(Advertising::Current(), nullptr);
    }
    EXPECT_FALSE(ParseAdResult("maybe"));
}

TEST_F(AdvertisingTest, SkippingEndsTheAdvertAsSkipped) {
    // Starts with a different outcome, so the final check also proves that the handler ran.
    AdResult got = AdResult::Finished;
    Advertising::Second().Show("video", [&](AdResult r) { got = r; });
    ASSERT_NE(Advertising::Current(), nullptr);
    EXPECT_FALSE(Advertising::Current()->rewarded);
    Advertising::SkipCurrent();
    // No time has to pass, since a skip does not wait for the countdown.
    Advertising::Advance(0.0f);
    EXPECT_EQ(got, AdResult::Skipped);
}

TEST_F(AdvertisingTest, CachedRewardedVideoRaisesItsEvents) {
    AdNetwork& net = Advertising::First();
    std::vector<AdEvent> events;
    int id = net.AddListener([&](AdEvent e, int) { events.push_back(e); });
    net.ShowRewardedVideo("Default");
    EXPECT_TRUE(events.empty()) << "nothing cached";
    net.SetAutoCache(true);
    net.CacheRewardedVideo("Default");
    net.ShowRewardedVideo("Default");
    // Showing used up the cached video, so this one is its replacement.
    EXPECT_EQ(net.cachedRewardedVideos(), 1) << "automatic caching refills the cache";
    Advertising::Advance(1.0f);
    EXPECT_EQ(events,
              (std::vector<AdEvent>{AdEvent::RewardedDisplayed, AdEvent::RewardedCompleted, AdEvent::RewardedClosed}));
    // The listener refers to the local events list and the network outlives this test, so it must
    // be removed before the list goes away.
    net.RemoveListener(id);
    EXPECT_EQ(net.listenerCount(), 0);
}

TEST_F(AdvertisingTest, AdvertQueuedFromAResultHandlerStartsOnce) {
    int displayed = 0;
    AdNetwork& net = Advertising::First();
    int id = net.AddListener([&](AdEvent e, int) { displayed += e == AdEvent::InterstitialDisplayed; });
    net.SetAutoCache(true);
    net.CacheInterstitial("Default");
    // The handler asks for another advert while Advance is still ending this one.
    Advertising::Second().Show("video", [&](AdResult) { net.ShowInterstitial("Default"); });
    Advertising::Advance(1.0f);
    EXPECT_EQ(displayed, 1);
    // The interstitial is still current, so the time that finished the video was not also counted
    // against its own countdown.
    ASSERT_NE(Advertising::Current(), nullptr);
    EXPECT_EQ(Advertising::Current()->network, net.tag());
    net.RemoveListener(id);
}

TEST(LeaderboardServiceTest, ShowsTheRecordsAsTheyAreWhenOpened) {
    int best = 10;
    // best is captured by reference and read when the board opens, hence 20 and not 10.
    LeaderboardService::SetSource([&] { return std::vector<LeaderboardEntry>{{"Best score", std::to_string(best)}}; });
    best = 20;
    LeaderboardService::Show();
    EXPECT_TRUE(LeaderboardService::isShowing());
    ASSERT_EQ(LeaderboardService::entries().size(), 1u);
    EXPECT_EQ(LeaderboardService::entries()[0].value, "20");
    LeaderboardService::Close();
    EXPECT_FALSE(LeaderboardService::isShowing());
    // The source refers to a local variable, so it has to be cleared before the test returns.
    LeaderboardService::SetSource({});
}

} // namespace
} // namespace engine
