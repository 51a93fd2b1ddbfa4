/*
 * Runs the flag parser on lists of strings. A good command line must land in the right option
 * fields, and a bad one must come back not ok, with a single-line error that names the flag and
 * carries the usage text.
 */
#include "server/server_options.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerOptions, FlagsAreReadOrRefusedInOneLineNamingTheFlag) {
    const server::ServerParse good =
        server::ParseServerOptions({"--port", "7000", "--bind", "127.0.0.1", "--max-rooms", "50", "--max-peers", "400",
                                    "--status-every", "2.5", "--tick-ms", "1.5"});
    ASSERT_TRUE(good.ok) << good.error;
    EXPECT_EQ(good.options.net.port, 7000);
    EXPECT_EQ(good.options.net.bind, "127.0.0.1");
    EXPECT_EQ(good.options.net.limits.maxRooms, 50u);
    EXPECT_EQ(good.options.net.limits.maxPeers, 400u);
    EXPECT_DOUBLE_EQ(good.options.statusEvery, 2.5);
    // Given in milliseconds and kept in whole microseconds, so 1.5 becomes 1500.
    EXPECT_EQ(good.options.net.tickUs, 1500);
    // Not on the command line above, so this is the default.
    EXPECT_EQ(good.options.net.sendThreads, 2);
    // Pinned send threads: one per CPU unless counted apart.
    const server::ServerParse pinned = server::ParseServerOptions({"--send-cpus", "3,5,7"});
    ASSERT_TRUE(pinned.ok) << pinned.error;
    EXPECT_EQ(pinned.options.net.sendCpus, (std::vector<int>{3, 5, 7}));
    EXPECT_EQ(pinned.options.net.sendThreads, 3);
    // A count given outright wins over the number of CPUs, even when it is zero.
    EXPECT_EQ(server::ParseServerOptions({"--send-cpus", "3", "--send-threads", "0"}).options.net.sendThreads, 0);

    struct Case {
        std::vector<std::string> args;
        const char* flag;
    };
    // Values out of range, trailing or wrong characters, an unknown flag, and a flag whose value
    // is missing at the end of the line.
    const Case bad[] = {
        {{"--port", "70000"}, "--port"},
        {{"--port", "80x"}, "--port"},
        {{"--max-peers", "5000"}, "--max-peers"},
        {{"--max-rooms", "0"}, "--max-rooms"},
        {{"--status-every", "fast"}, "--status-every"},
        {{"--tick-ms", "51"}, "--tick-ms"},
        {{"--send-threads", "17"}, "--send-threads"},
        {{"--send-cpus", "2,x"}, "--send-cpus"},
        {{"--frobnicate"}, "--frobnicate"},
        {{"--port"}, "--port"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.args[0]);
        const server::ServerParse p = server::ParseServerOptions(c.args);
        EXPECT_FALSE(p.ok);
        EXPECT_NE(p.error.find(c.flag), std::string::npos) << p.error;
        EXPECT_NE(p.error.find(server::ServerUsage()), std::string::npos);
        // An error with a line break would spread over several log lines, so the usage text has to
        // be a single line too.
        EXPECT_EQ(p.error.find('\n'), std::string::npos);
    }
    EXPECT_TRUE(server::ParseServerOptions({"--help"}).help);
}

} // namespace
