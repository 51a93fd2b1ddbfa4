/*
 * Hands argument lists straight to ParseArenaOptions and checks the ArenaParse that comes back,
 * without starting a program or opening a window. Accepted lists must set ok and put each value
 * into options, while fields whose flag is absent keep their defaults. Refused lists must clear ok
 * and leave a message in error that names the flag, quotes the usage and stays on one line.
 */
#include "app/arena_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

using Args = std::vector<std::string>;

TEST(ArenaOptionsTest, EveryFlagIsReadAndTheDefaultsRunUntilTheWindowCloses) {
    const ArenaParse defaults = ParseArenaOptions({});
    ASSERT_TRUE(defaults.ok) << defaults.error;
    // Both defaults lie below what the flags accept (0 to 1e+09 seconds, quality 0 to 4), so a
    // negative value means the flag was absent and cannot clash with an explicit 0.
    EXPECT_LT(defaults.options.exitAfter, 0.0);
    EXPECT_LT(defaults.options.quality, 0);
    EXPECT_EQ(defaults.options.mode, "") << "no mode: the logo and the menu";
    EXPECT_FALSE(defaults.options.verbose);

    const ArenaParse p =
        ParseArenaOptions({"--mode", "survival", "--exit-after", "2.5", "--screenshot", "shot.png", "--quality", "4",
                           "--headless", "--profile", "/tmp/p", "--size", "1920x1080", "--fullscreen", "--verbose",
                           "--script", "walk.txt", "--server", "127.0.0.1:27450"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.mode, "survival");
    EXPECT_DOUBLE_EQ(p.options.exitAfter, 2.5);
    EXPECT_EQ(p.options.screenshot, "shot.png");
    EXPECT_EQ(p.options.quality, 4);
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.profile, "/tmp/p");
    EXPECT_EQ(p.options.window.width, 1920);
    EXPECT_EQ(p.options.window.height, 1080);
    EXPECT_TRUE(p.options.window.fullscreen);
    EXPECT_TRUE(p.options.verbose);
    EXPECT_EQ(p.options.script, "walk.txt");
    EXPECT_EQ(p.options.server, "127.0.0.1:27450");
    EXPECT_TRUE(p.options.sizeGiven && p.options.fullscreenGiven) << "both are then remembered";
    EXPECT_FALSE(defaults.options.sizeGiven || defaults.options.fullscreenGiven || defaults.options.fixedFrame);

    // An explicit --windowed also raises fullscreenGiven although the value stays false, so the
    // caller can tell a chosen window from no choice at all.
    const ArenaParse windowed = ParseArenaOptions({"--windowed", "--fixed-frame"});
    ASSERT_TRUE(windowed.ok) << windowed.error;
    EXPECT_TRUE(windowed.options.fullscreenGiven);
    EXPECT_FALSE(windowed.options.window.fullscreen);
    EXPECT_TRUE(windowed.options.fixedFrame);

    const ArenaParse twice = ParseArenaOptions({"--quality", "1", "--quality", "3"});
    ASSERT_TRUE(twice.ok) << twice.error;
    EXPECT_EQ(twice.options.quality, 3) << "the last of a repeated flag wins";
}

TEST(ArenaOptionsTest, BadFlagsAreRefusedNamingTheFlagAndWhatIsAccepted) {
    struct Case {
        Args args;
        const char* says;
    };
    // The expected text is searched for inside the error, so short entries pin only the flag and
    // the offending value, and longer ones also pin the accepted range. A switch such as
    // --fullscreen takes no value, so the 'yes' after it is judged as an argument of its own.
    const Case cases[] = {
        {{"--exit-after", "nan"}, "--exit-after 'nan' is not a number from 0 to 1e+09"},
        {{"--exit-after", "abc"}, "--exit-after 'abc' is not a number from 0 to 1e+09"},
        {{"--exit-after", "inf"}, "--exit-after 'inf'"},
        {{"--exit-after", "-1"}, "--exit-after '-1'"},
        {{"--exit-after", "3s"}, "--exit-after '3s'"},
        {{"--quality", "3x"}, "--quality '3x' is not a whole number from 0 to 4"},
        {{"--quality", "5"}, "--quality '5' is not a whole number from 0 to 4"},
        {{"--quality", "2.0"}, "--quality '2.0'"},
        {{"--mode", "duel"}, "--mode 'duel' is not one of arena, survival, pvp"},
        {{"--mode"}, "--mode needs a value"},
        {{"--screenshot", ""}, "--screenshot needs a path"},
        {{"--size", "1920"}, "--size '1920' is not WIDTHxHEIGHT with sides 1 to 16384"},
        {{"--size", "0x0"}, "--size '0x0'"},
        {{"--fullscreen", "yes"}, "unknown argument 'yes'"},
        {{"--fullscreen", "--windowed"}, "--fullscreen excludes --windowed"},
        {{"survival"}, "unknown argument 'survival'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const ArenaParse p = ParseArenaOptions(c.args);
        EXPECT_FALSE(p.ok);
        EXPECT_NE(p.error.find(c.says), std::string::npos) << p.error;
        EXPECT_NE(p.error.find("usage: arena [--mode arena|survival|pvp]"), std::string::npos) << p.error;
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << "a refusal is one line";
    }
    // A request for help is not ok either, so ok alone cannot tell it from a refusal; the text
    // arrives in the help field.
    const ArenaParse help = ParseArenaOptions({"--help"});
    EXPECT_FALSE(help.ok);
    EXPECT_NE(help.help.find("--exit-after"), std::string::npos);
}

} // namespace
} // namespace app
