/*
 * Runs patterns through FormatText and compares the text, first for well-formed patterns with
 * their number formats, then for broken ones. A broken pattern must still give readable text, and
 * its fault goes to the log, which the second test captures through an observer.
 */
#include "platform/core/log.h"
#include "platform/text/format.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

TEST(FormatText, PlaceholdersAndNumberFormats) {
    struct Case {
        std::string got;
        const char* want;
    };
    // Rounding comes before grouping: 999999.5 becomes 1000000 and only then gets its commas. Ties
    // go to the even digit, so 2499.5 gives 2,500 but 2.5 gives 2, and 2.25, exact in binary,
    // gives 2.2. A negative that rounds to zero loses its sign.
    const Case cases[] = {
        {FormatText("{0} took down {1}", "Ann", "Bob"), "Ann took down Bob"},
        {FormatText("{1}-{0}-{1}", 1, 2), "2-1-2"},
        {FormatText("{0:n0}", 1234567), "1,234,567"},
        {FormatText("{0:n0}", -1234), "-1,234"},
        {FormatText("{0:n0}", 999), "999"},
        {FormatText("{0:n0}", 2499.5), "2,500"},
        {FormatText("{0:n0}", 2.5), "2"}, // halves to even, as printf rounds
        {FormatText("{0:n0}", 999999.5), "1,000,000"},
        {FormatText("{0:n0}", 0.5), "0"},
        {FormatText("{0:n0}", -0.4), "0"},
        {FormatText("{0:n0}", -0.6), "-1"},
        {FormatText("{0:n0}", 123456789012.7), "123,456,789,013"},
        {FormatText("{0:n0}", 1e15), "1,000,000,000,000,000"},
        {FormatText("{0:n0}", -1e20), "-100,000,000,000,000,000,000"},
        {FormatText("{0:N2}", 1234.5), "1,234.50"},
        {FormatText("{0:00}:{1:00}", 3, 7), "03:07"},
        {FormatText("{0:00}", 125), "125"},
        {FormatText("{0:00}", -5), "-05"},
        {FormatText("{0:000}", 7), "007"},
        {FormatText("{0:0.0}", 2.25), "2.2"},
        {FormatText("{0:d3}", 42), "042"},
        {FormatText("{0:f1}", 0.04), "0.0"},
        {FormatText("{0}", 1.5), "1.5"},
        {FormatText("{0:n0}", "text"), "text"},
        {FormatText("{{0}} is {0}", 9), "{0} is 9"},
        {FormatText("no placeholders"), "no placeholders"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(FormatText, BrokenPatternsStayReadableAndLogOnce) {
    std::vector<std::string> lines;
    Log::SetQuiet(true);
    Log::SetObserver([&](std::string_view line) { lines.emplace_back(line); });
    // A placeholder without an argument stays in the text as written.
    EXPECT_EQ(FormatText("{0} and {1}", "x"), "x and {1}");
    EXPECT_EQ(FormatText("{0} and {1}", "y"), "y and {1}");
    EXPECT_EQ(FormatText("open {0", 1), "open {0");
    EXPECT_EQ(FormatText("{0:zz}", 5), "5");
    // The observer holds a reference to the local list, so it is removed before the checks that
    // may leave the test early.
    Log::SetObserver({});
    Log::SetQuiet(false);
    // Four calls but three patterns: the first pattern was used twice, with different arguments,
    // and logs once.
    ASSERT_EQ(lines.size(), 3u) << "one line per broken pattern, not per use";
    EXPECT_NE(lines[0].find("{0} and {1}"), std::string::npos);
}

} // namespace
} // namespace engine
