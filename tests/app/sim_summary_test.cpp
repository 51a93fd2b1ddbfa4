/*
 * Checks how a finished run is reported: a SimResult becomes a JSON object and text lines, peak
 * memory is read from Linux process status text, and progress is drawn as a one-line bar. Missing
 * figures must still give a well-formed report.
 */
#include "app/sim_summary.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

TEST(SimSummaryTest, JsonCarriesTheRunFiguresAndTheMatchEnd) {
    SimResult r;
    r.mode = "survival";
    r.seed = 7;
    r.simSeconds = 60.0;
    r.wallSeconds = 0.5;
    r.frames = 3600;
    r.peakRssMb = 41.26;
    r.kills = 3;
    // The fields of the end event are merged into the summary, except its \"t\" and \"ev\".
    r.matchEnd = nlohmann::json{{"t", 58.2},  {"ev", "match_end"}, {"mode", "survival"}, {"score", 640},
                                {"place", 4}, {"stars", 2},        {"best", true}};

    const nlohmann::json j = SummaryJson(r);
    EXPECT_EQ(j["mode"], "survival");
    EXPECT_EQ(j["seed"], 7);
    EXPECT_DOUBLE_EQ(j["sim_seconds"].get<double>(), 60.0);
    EXPECT_DOUBLE_EQ(j["wall_seconds"].get<double>(), 0.5);
    // 60 simulated seconds in 0.5 real ones is a speed of 120.
    EXPECT_DOUBLE_EQ(j["speed"].get<double>(), 120.0);
    EXPECT_EQ(j["frames"], 3600);
    // Memory is rounded to one decimal: 41.26 becomes 41.3.
    EXPECT_NEAR(j["peak_rss_mb"].get<double>(), 41.3, 1e-9);
    EXPECT_EQ(j["score"], 640);
    EXPECT_EQ(j["place"], 4);
    EXPECT_EQ(j["best"], true);
    EXPECT_TRUE(j["match_ended"].get<bool>());
    EXPECT_FALSE(j.contains("ev"));
    EXPECT_FALSE(j.contains("t"));
    // The JSON is printed as one line.
    EXPECT_EQ(j.dump().find('\n'), std::string::npos);
}

TEST(SimSummaryTest, RunWithoutAnEndOrWallTimeStaysWellFormed) {
    SimResult r;
    r.mode = "arena";
    r.simSeconds = 3.0;
    // A negative figure stands for unknown and is written as null.
    r.peakRssMb = -1.0;
    const nlohmann::json j = SummaryJson(r);
    // No wall time was set, so speed is reported as 0 instead of a division by zero.
    EXPECT_EQ(j["speed"], 0.0);
    EXPECT_TRUE(j["peak_rss_mb"].is_null());
    EXPECT_FALSE(j["match_ended"].get<bool>());
    EXPECT_FALSE(j.contains("score"));
    const auto lines = SummaryLines(r);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("did not end"), std::string::npos);
}

TEST(SimSummaryTest, PeakRssComesFromTheHighWaterMark) {
    const std::string status = "Name:\tarena-sim\nVmPeak:\t  999999 kB\nVmHWM:\t   51200 kB\nVmRSS:\t   40000 kB\n";
    ASSERT_TRUE(ParsePeakRssMb(status).has_value());
    // 51200 kB / 1024 = 50 MB, taken from VmHWM and not from the VmPeak or VmRSS lines around it.
    EXPECT_DOUBLE_EQ(*ParsePeakRssMb(status), 50.0);
    EXPECT_FALSE(ParsePeakRssMb("VmRSS:\t 40000 kB\n").has_value());
    EXPECT_FALSE(ParsePeakRssMb("VmHWM:\t lots\n").has_value());
    const auto own = PeakRssMb();
    ASSERT_TRUE(own.has_value());
    EXPECT_GT(*own, 0.5);
}

TEST(SimSummaryTest, ProgressBarFillsWithTheShareDone) {
    EXPECT_EQ(ProgressLine(0.0, 60.0, 0.0, 10), "\r[..........]   0%  0/60 s  0x");
    // Half of 60 s fills 5 of 10 cells.
    EXPECT_EQ(ProgressLine(30.0, 60.0, 250.0, 10), "\r[#####.....]  50%  30/60 s  250x");
    // Overshooting the last frame never draws past the end.
    EXPECT_EQ(ProgressLine(61.0, 60.0, 90.0, 4), "\r[####] 100%  61/60 s  90x");
}

} // namespace
} // namespace app
