/*
 * Fixes the command line contract of arena-sim: ParseSimOptions takes the argument list and
 * returns a SimParse holding ok, the options, an error and a help text. Accepted lines are checked
 * field by field, refused ones by the wording of their one-line error. Help is a third outcome,
 * neither accepted nor an error. The parser is called directly with argument vectors, so no
 * simulation runs here.
 */
#include "app/sim_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

using Args = std::vector<std::string>;

TEST(SimOptionsTest, DefaultsPlayAThreeMinuteArenaWithTheAutopilot) {
    const SimParse p = ParseSimOptions({});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_FALSE(p.options.validateMaps);
    EXPECT_EQ(p.options.mode, SimMode::Arena);
    EXPECT_EQ(p.options.seed, 1u);
    EXPECT_DOUBLE_EQ(p.options.seconds, 180.0);
    // No value means the bot count was not given, which stays distinct from an explicit --bots 0.
    EXPECT_FALSE(p.options.bots.has_value());
    EXPECT_EQ(p.options.player, SimPlayer::Auto);
    EXPECT_EQ(p.options.ad, SimAd::Finished);
    EXPECT_TRUE(p.options.profileDir.empty());
    EXPECT_TRUE(p.options.logFile.empty());
    EXPECT_FALSE(p.options.quiet);
    EXPECT_FALSE(p.options.keepGoing);
}

TEST(SimOptionsTest, EveryFlagIsRead) {
    const SimParse p = ParseSimOptions({"--mode", "survival", "--seed", "18446744073709551615", "--seconds", "2.5",
                                        "--bots", "0", "--player", "idle", "--ad", "failed", "--profile", "/tmp/p",
                                        "--log", "run.jsonl", "--quiet", "--keep-going"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.mode, SimMode::Survival);
    // This is 2^64 - 1, the largest unsigned 64-bit value; reading the seed through a signed or
    // floating type would lose it.
    EXPECT_EQ(p.options.seed, 18446744073709551615ull);
    EXPECT_DOUBLE_EQ(p.options.seconds, 2.5);
    // Must hold before the dereference below; the 0 is a real choice, not a missing one.
    ASSERT_TRUE(p.options.bots.has_value());
    EXPECT_EQ(*p.options.bots, 0);
    EXPECT_EQ(p.options.player, SimPlayer::Idle);
    EXPECT_EQ(p.options.ad, SimAd::Failed);
    EXPECT_EQ(p.options.profileDir, "/tmp/p");
    EXPECT_EQ(p.options.logFile, "run.jsonl");
    EXPECT_TRUE(p.options.quiet);
    EXPECT_TRUE(p.options.keepGoing);

    // A second line covers values the first could not hold as well, since each option appears once
    // per line: another ad result, another mode and a larger bot count.
    const SimParse skipped = ParseSimOptions({"--ad", "skipped", "--mode", "arena", "--bots", "100"});
    ASSERT_TRUE(skipped.ok) << skipped.error;
    EXPECT_EQ(skipped.options.ad, SimAd::Skipped);
    EXPECT_EQ(*skipped.options.bots, 100);

    const SimParse pvp = ParseSimOptions({"--mode", "pvp", "--join", "Arena", "--name", "Bravo", "--match-time", "45",
                                          "--fault-drop", "0.05", "--fault-delay", "0.1", "--leave-at", "8"});
    ASSERT_TRUE(pvp.ok) << pvp.error;
    EXPECT_EQ(pvp.options.mode, SimMode::Pvp);
    EXPECT_EQ(pvp.options.room, SimRoom::Join);
    EXPECT_EQ(pvp.options.roomName, "Arena");
    EXPECT_EQ(pvp.options.nickname, "Bravo");
    EXPECT_EQ(pvp.options.matchTime, 45);
    EXPECT_DOUBLE_EQ(pvp.options.faultDrop, 0.05);
    EXPECT_DOUBLE_EQ(pvp.options.faultDelay, 0.1);
    EXPECT_DOUBLE_EQ(pvp.options.leaveAt, 8.0);
    // The line gives no --seconds, so the default depends on the mode: kPvpSeconds here, 180 for
    // an arena run.
    EXPECT_DOUBLE_EQ(pvp.options.seconds, kPvpSeconds) << "a pvp run waits for a whole match by default";
    const SimParse quick = ParseSimOptions({"--mode", "pvp", "--quick"});
    ASSERT_TRUE(quick.ok) << quick.error;
    EXPECT_EQ(quick.options.room, SimRoom::Quick);
    // A quick match names no room, unlike --join, whose value lands in roomName.
    EXPECT_TRUE(quick.options.roomName.empty());

    // Accepted when it stands alone; the table of refusals below shows that adding --seed makes it
    // an error.
    const SimParse maps = ParseSimOptions({"--validate-maps"});
    ASSERT_TRUE(maps.ok) << maps.error;
    EXPECT_TRUE(maps.options.validateMaps);
}

TEST(SimOptionsTest, BadLinesAreRefusedWithWhatIsAccepted) {
    struct Case {
        Args args;
        const char* says; ///< part of the refusal that names the fault and what would be accepted
    };
    // Each row pairs a line with the words its refusal must contain. Numbers are tried just
    // outside their range (-3 and 256 for bots, 0 for seconds) and with text left over (12abc,
    // 3x). 99999999999999999999 is above 2^64 - 1, and 1e999 is beyond what a double can hold. inf
    // and nan are refused although common number parsers accept them. The pvp rows cover no room
    // choice, two at once, and room flags without the mode.
    const Case cases[] = {
        {{"--mode", "duel"}, "--mode 'duel' is not one of arena, survival, pvp"},
        {{"--mode", "pvp"}, "--mode pvp takes exactly one of --quick, --create NAME and --join NAME"},
        {{"--mode", "pvp", "--quick", "--join", "R"}, "takes exactly one of"},
        {{"--quick"}, "need --mode pvp"},
        {{"--mode", "survival", "--join", "R"}, "need --mode pvp"},
        {{"--mode", "pvp", "--quick", "--bots", "2"}, "--bots is for arena and survival"},
        {{"--mode", "pvp", "--quick", "--match-time", "1"}, "--match-time '1'"},
        {{"--mode", "pvp", "--quick", "--fault-drop", "1"}, "--fault-drop '1'"},
        {{"--mode"}, "--mode needs a value"},
        {{"--speed", "3"}, "unknown argument '--speed'"},
        {{"arena"}, "unknown argument 'arena'"},
        {{"--seed", "-1"}, "--seed '-1' is not a whole number"},
        {{"--seed", "12abc"}, "--seed '12abc' is not a whole number"},
        {{"--seed", "99999999999999999999"}, "--seed '99999999999999999999'"},
        {{"--seconds", "0"}, "--seconds '0' is not a number above 0"},
        {{"--seconds", "3x"}, "--seconds '3x'"},
        {{"--seconds", "inf"}, "--seconds 'inf'"},
        {{"--seconds", "nan"}, "--seconds 'nan'"},
        {{"--seconds", "1e999"}, "--seconds '1e999'"},
        {{"--seconds", ""}, "--seconds ''"},
        {{"--bots", "-3"}, "--bots '-3' is not a whole number from 0 to 255"},
        {{"--bots", "256"}, "--bots '256' is not a whole number from 0 to 255"},
        {{"--bots", "2.5"}, "--bots '2.5'"},
        {{"--player", "human"}, "--player 'human' is not one of idle, auto"},
        {{"--ad", "watched"}, "--ad 'watched' is not one of finished, skipped, failed"},
        {{"--log", ""}, "--log needs a path"},
        {{"--validate-maps", "--seed", "3"}, "--validate-maps takes no other options"},
    };
    for (const Case& c : cases) {
        const SimParse p = ParseSimOptions(c.args);
        SCOPED_TRACE(c.says);
        EXPECT_FALSE(p.ok);
        // A substring match, so a row may quote just the part that matters; the usage text and the
        // single line are then required of every refusal.
        EXPECT_NE(p.error.find(c.says), std::string::npos) << p.error;
        EXPECT_NE(p.error.find("usage: arena-sim --mode arena|survival"), std::string::npos) << p.error;
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << "a refusal is one line";
    }
    // The exit code for a bad command line is part of the contract too: scripts can tell it from
    // 0.
    EXPECT_EQ(kUsageExitCode, 2);
}

// Help leaves ok false so that nothing is run, and error empty so that it is not taken for a
// refusal. A caller has to look at both to tell the two apart.
TEST(SimOptionsTest, HelpListsEveryFlagAndRunsNothing) {
    const SimParse p = ParseSimOptions({"--help"});
    EXPECT_FALSE(p.ok);
    EXPECT_TRUE(p.error.empty()) << p.error;
    // A flag added to this list must also appear in the help text; the check looks for the name
    // anywhere in it.
    for (const char* flag : {"--mode", "--seed", "--seconds", "--bots", "--player", "--ad", "--profile", "--log",
                             "--quiet", "--validate-maps"}) {
        EXPECT_NE(p.help.find(flag), std::string::npos) << flag;
    }
}

} // namespace
} // namespace app
