/*
 * Feeds known frame times, given in seconds, to FrameStats and checks the count, mean, percentiles
 * and summary line it reports in milliseconds.
 */
#include "platform/render/frame_stats.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(FrameStats, MeanAndNearestRankPercentiles) {
    FrameStats stats;
    // 1 ms to 100 ms, shuffled so the order of arrival cannot matter.
    for (int i = 0; i < 100; ++i) {
        // 37 and 100 share no factor, so each value from 1 to 100 ms turns up once: i = 0, 1, 2, 3
        // give 1, 38, 75 and 12. The sum is 5050, hence the mean of 50.5.
        stats.Add(double((i * 37) % 100 + 1) / 1000.0);
    }
    EXPECT_EQ(stats.frames(), 100u);
    EXPECT_NEAR(stats.MeanMs(), 50.5, 1e-9);
    EXPECT_NEAR(stats.PercentileMs(95), 95.0, 1e-9);
    EXPECT_NEAR(stats.PercentileMs(99), 99.0, 1e-9);
    EXPECT_NEAR(stats.PercentileMs(100), 100.0, 1e-9);
    EXPECT_NEAR(stats.PercentileMs(0), 1.0, 1e-9);
    EXPECT_EQ(stats.Summary(), "frames 100, mean 50.50 ms (19.8 fps), p95 95.00 ms, p99 99.00 ms");
}

TEST(FrameStats, EmptyRunReportsZeros) {
    const FrameStats stats;
    EXPECT_EQ(stats.Summary(), "frames 0, mean 0.00 ms (0.0 fps), p95 0.00 ms, p99 0.00 ms");
}

TEST(FrameStats, OneSlowFrameShowsOnlyInTheTail) {
    FrameStats stats;
    for (int i = 0; i < 99; ++i) {
        stats.Add(0.010);
    }
    stats.Add(0.200);
    EXPECT_NEAR(stats.PercentileMs(99), 10.0, 1e-9);
    EXPECT_NEAR(stats.PercentileMs(100), 200.0, 1e-9);
}

} // namespace
} // namespace engine
