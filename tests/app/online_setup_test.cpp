#include "app/online_setup.h"
#include "platform/core/world.h"
#include "platform/net/network.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

TEST(OnlineSetup, ServiceAddressesParseOrAreRefusedNamingTheValue) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        uint16_t port;
    };
    const Case cases[] = {
        {"127.0.0.1:27450", true, "127.0.0.1", 27450},
        {"arena.lan:1", true, "arena.lan", 1},
        {"host", false, "", 0},
        {":80", false, "", 0},
        {"host:", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:80x", false, "", 0},
        {"host:-1", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        app::ServiceAddress address;
        std::string error;
        EXPECT_EQ(app::ParseServiceAddress(c.text, "--server", address, error), c.ok);
        if (c.ok) {
            EXPECT_EQ(address.host, c.host);
            EXPECT_EQ(address.port, c.port);
        } else {
            EXPECT_EQ(error, "--server \"" + std::string(c.text) + "\": expected HOST:PORT with a port of 1 to 65535");
        }
    }
}

TEST(OnlineSetup, TheServerFlagWinsOverTheEnvironment) {
    ::setenv("ARENA_SERVER", "env.host:4000", 1);
    std::string error;
    ASSERT_TRUE(app::ConfigureOnline("127.0.0.2:5000", error)) << error;
    EXPECT_EQ(engine::Network::config().host, "127.0.0.2");
    EXPECT_EQ(engine::Network::config().port, 5000);

    const std::string none;
    ASSERT_TRUE(app::ConfigureOnline(none, error));
    EXPECT_EQ(engine::Network::config().host, "env.host");

    ::setenv("ARENA_SERVER", "env.host", 1);
    EXPECT_FALSE(app::ConfigureOnline(none, error));
    EXPECT_EQ(error, "ARENA_SERVER \"env.host\": expected HOST:PORT with a port of 1 to 65535");
    ::unsetenv("ARENA_SERVER");
}

TEST(OnlineSetup, WithNoAddressTheGameStartsItsOwnServiceAndPlaysOnIt) {
    ::unsetenv("ARENA_SERVER");
    std::string error;
    ASSERT_TRUE(app::ConfigureOnline("", error, 0));
    engine::World world;
    bool inRoom = false;
    engine::Network::AddListener([&](const engine::NetEventInfo& e) {
        if (e.type == engine::NetEvent::JoinedLobby) {
            engine::Network::CreateRoom("", {});
        }
        inRoom = inRoom || e.type == engine::NetEvent::JoinedRoom;
    });
    ASSERT_TRUE(engine::Network::Connect("0.1", "cn", "solo"));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!inRoom && std::chrono::steady_clock::now() < until) {
        world.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(inRoom);
    EXPECT_TRUE(engine::Network::isMasterClient());
    EXPECT_FALSE(engine::Network::roomName().empty());
    engine::Network::Disconnect();
    app::StopEmbeddedService();
}

} // namespace
