/*
 * Checks that written lines end up in the file in order, and that lost ones show up as a false
 * result plus a message naming the path. LineFile is driven directly through Open, Write and
 * Close. EventLog is then driven through its static calls, which pass no handle, so the log opened
 * first is the one that Emit and Close act on.
 */
#include "platform/core/event_log.h"
#include "platform/core/line_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace engine {
namespace {

TEST(LineFile, WritesLinesAndAppendsOrTruncates) {
    const auto path = std::filesystem::temp_directory_path() / ("line_file_" + std::to_string(::getpid()));
    std::string error;
    // Truncate has to run first: it discards whatever is already at this path, and the Append pass
    // then adds its two lines after the first two, giving the four expected below. The flush flag
    // is true only for Append, so both flush settings are exercised.
    for (const LineFile::Mode mode : {LineFile::Mode::Truncate, LineFile::Mode::Append}) {
        LineFile file;
        ASSERT_TRUE(file.Open(path.string(), mode, mode == LineFile::Mode::Append, error)) << error;
        EXPECT_TRUE(file.Write("one"));
        EXPECT_TRUE(file.Write(R"({"ev":"kill"})"));
        EXPECT_TRUE(file.Close(error)) << error;
    }
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "one\n{\"ev\":\"kill\"}\none\n{\"ev\":\"kill\"}\n");
    std::filesystem::remove(path);
}

TEST(LineFile, LostLinesAreReportedNamingTheFile) {
    std::string error;
    LineFile missing;
    EXPECT_FALSE(missing.Open("/nonexistent-dir/events.jsonl", LineFile::Mode::Truncate, false, error));
    EXPECT_NE(error.find("/nonexistent-dir/events.jsonl"), std::string::npos) << error;

    // /dev/full opens fine and fails only when the buffered lines are flushed: at once per line, or at the close.
    for (const bool flushEachLine : {true, false}) {
        SCOPED_TRACE(flushEachLine);
        LineFile full;
        ASSERT_TRUE(full.Open("/dev/full", LineFile::Mode::Truncate, flushEachLine, error));
        EXPECT_EQ(full.Write("lost"), !flushEachLine);
        // Emptied so the text checked below can only come from this Close, not from Open or the
        // previous pass.
        error.clear();
        EXPECT_FALSE(full.Close(error));
        EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
        EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    }
}

TEST(LineFile, TheEventLogSaysWhenItsEventsWereLost) {
    ASSERT_TRUE(EventLog::Open("/dev/full"));
    EventLog::Emit("match_start");
    std::string error;
    EXPECT_FALSE(EventLog::Close(&error));
    EXPECT_NE(error.find("event log incomplete: lines lost writing /dev/full"), std::string::npos) << error;
    EXPECT_TRUE(EventLog::Close(&error)) << "closing twice is harmless";
}

} // namespace
} // namespace engine
