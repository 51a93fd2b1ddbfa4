/*
 * Checks ToolKit's clock text, its weighted string length and the initial values of its static
 * members.
 */
#include "match/tool_kit.h"

#include <gtest/gtest.h>

#include <set>

namespace match {
namespace {

TEST(ToolKitTest, GetTimeShowsMinutesAndSecondsOfTheHour) {
    struct Case {
        int seconds;
        const char* text;
    };
    // Whole hours are dropped: 3725 s is 3600 + 125, which shows as 02:05.
    for (const Case c : {Case{0, "00:00"}, Case{59, "00:59"}, Case{61, "01:01"}, Case{180, "03:00"},
                         Case{3599, "59:59"}, Case{3600, "00:00"}, Case{3725, "02:05"}}) {
        EXPECT_EQ(ToolKit::GetTime(c.seconds), c.text) << c.seconds;
    }
}

TEST(ToolKitTest, GetStringLengthCountsNonAsciiAndQuestionMarksTwice) {
    struct Case {
        const char* text;
        int length;
    };
    // The length isn't a byte count: each Chinese character takes three bytes in UTF-8 but counts
    // 2, so "90后的少爷" is 2 + 4 * 2 = 10. The last case, a single four-byte character, counts 4.
    for (const Case c : {Case{"", 0}, Case{"abc", 3}, Case{"ab?", 4}, Case{"花貓", 4}, Case{"Kraken", 6},
                         Case{"90后的少爷", 10}, Case{"é", 2}, Case{"\xF0\x9F\x98\x80", 4}}) {
        EXPECT_EQ(ToolKit::GetStringLength(c.text), c.length) << c.text;
    }
}

// These members are shared by the whole process, so a test that changes them and runs earlier
// would break this one.
TEST(ToolKitTest, SharedStateStartsAsAFreshProgramSeesIt) {
    EXPECT_EQ(ToolKit::modelName, "Model 0");
    EXPECT_FALSE(ToolKit::willPlayAds);
    EXPECT_TRUE(ToolKit::list.empty());
    EXPECT_EQ(ToolKit::enNames.size(), 59u);
    EXPECT_EQ(ToolKit::cnNames.size(), 54u);
    EXPECT_EQ(ToolKit::enNames.front(), "Kraken");
    EXPECT_EQ(ToolKit::enNames.back(), "Zero");
    EXPECT_EQ(ToolKit::cnNames.back(), "陪伴胜过思念");
    // A set drops repeats, so a size of 59 shows that no English name occurs twice.
    EXPECT_EQ(std::set<std::string>(ToolKit::enNames.begin(), ToolKit::enNames.end()).size(), 59u);
}

} // namespace
} // namespace match
