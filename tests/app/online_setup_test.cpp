/*
 * Checks how the game finds its online service: a given address first, then ARENA_SERVER, then the
 * default port, where it joins a service already running or starts its own. The tests configure
 * through app::ConfigureOnline, connect through the static engine::Network and step a World until
 * a listener reports a joined room. The room list read on entering the lobby tells a service that
 * was already there from a new one. The environment variable, the Network configuration and the
 * embedded service are process-wide, so the tests that go online clear the variable first and stop
 * the embedded service afterwards.
 */
#include "app/online_setup.h"
#include "platform/core/world.h"
#include "platform/net/network.h"
#include "platform/net/wire/client_session.h"
#include "server/embedded_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// A UDP socket on 127.0.0.1: a stranger holding a port, or a way to find a free one.
struct UdpSocket {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    explicit UdpSocket(uint16_t port = 0) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // INADDR_ANY claims the port on all local IPv4 addresses, loopback included.
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        a.sin_port = htons(port);
        bound = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~UdpSocket() { close(fd); }
    // Asks the kernel for the number: after a bind to port 0 this gives the free port it picked,
    // not 0.
    uint16_t port() const {
        sockaddr_in a{};
        socklen_t n = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        return ntohs(a.sin_port);
    }
    // Holds the result of bind once the constructor body has run; a taken port throws nothing, so
    // a caller that needs the port must check this.
    bool bound = false;
};

// The temporary socket lives until its port has been read, then closes, which frees the port for
// the caller. Nothing reserves it after the return.
uint16_t FreePort() {
    return UdpSocket().port();
}

// Steps the world about once a millisecond for up to five seconds of real time. The last call to
// done() decides the result, so a condition met by the final step counts even when the deadline
// has passed.
template <class Done> bool StepUntil(engine::World& world, Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < until) {
        world.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// The game goes online with no service configured and `port` as the default; returns the rooms its lobby lists
// once it is in, after creating one of its own named `mine`.
std::vector<std::string> GoOnline(uint16_t port, const std::string& mine) {
    std::string error;
    EXPECT_TRUE(app::ConfigureOnline("", error, port)) << error;
    engine::World world;
    bool inRoom = false;
    std::vector<std::string> listed;
    engine::Network::AddListener([&](const engine::NetEventInfo& e) {
        if (e.type == engine::NetEvent::JoinedLobby) {
            // The list must be read before CreateRoom, or the game's own room could appear in it
            // and a new service would no longer show an empty list.
            for (const engine::NetRoomInfo& room : engine::Network::GetRoomList()) {
                listed.push_back(room.name);
            }
            engine::Network::CreateRoom(mine, {});
        }
        // Latched, so an event that follows JoinedRoom cannot clear it before StepUntil looks.
        inRoom = inRoom || e.type == engine::NetEvent::JoinedRoom;
    });
    EXPECT_TRUE(engine::Network::Connect("0.1", "cn", "solo"));
    EXPECT_TRUE(StepUntil(world, [&] { return inRoom; }));
    // Ends the game's session but not a service it started: that one keeps its port until
    // app::StopEmbeddedService.
    engine::Network::Disconnect();
    return listed;
}

TEST(OnlineSetup, ServiceAddressesParseOrAreRefusedNamingTheValue) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        uint16_t port;
    };
    // The accepted rows include the lowest port, 1; the refused ones cover a missing host, a
    // missing port, both neighbours of the range (0 and 65536), trailing text and a sign.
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
            // The whole message is compared, so the option name passed to the parser and the
            // quoted value are both part of the contract.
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

    // An empty flag value counts as not given, which lets the environment variable decide.
    const std::string none;
    ASSERT_TRUE(app::ConfigureOnline(none, error));
    EXPECT_EQ(engine::Network::config().host, "env.host");

    ::setenv("ARENA_SERVER", "env.host", 1);
    // A malformed variable is an error under its own name; it does not fall through to the default
    // port.
    EXPECT_FALSE(app::ConfigureOnline(none, error));
    EXPECT_EQ(error, "ARENA_SERVER \"env.host\": expected HOST:PORT with a port of 1 to 65535");
    ::unsetenv("ARENA_SERVER");
}

// A plain client of the service on 127.0.0.1:`port`; true once it is welcomed (and in `room`, when one is named).
bool Visit(net::ClientSession& client, uint16_t port, const std::string& room = "") {
    std::string error;
    if (!client.Connect("127.0.0.1", port, net::Hello{"0.1", "cn", "visitor"}, error)) {
        return false;
    }
    bool asked = false, joined = false;
    std::vector<net::SessionEvent> events;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Without a room name the welcome is enough; with one, the loop also waits for Joined. The
    // same condition is tested again after the loop to tell success from a timeout.
    while (!(client.welcomed() && (room.empty() || joined)) && std::chrono::steady_clock::now() < until) {
        events.clear();
        client.Poll(events);
        for (const net::SessionEvent& e : events) {
            joined = joined || std::holds_alternative<net::Joined>(e.message);
        }
        // The request waits for the welcome and goes out once, however many polls pass before
        // Joined arrives.
        if (client.welcomed() && !room.empty() && !asked) {
            client.Send(net::CreateRoom{room, 4, {}});
            asked = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return client.welcomed() && (room.empty() || joined);
}

TEST(OnlineSetup, WithNoAddressTheGameJoinsOurServiceOnTheDefaultPortOrStartsItsOwnThere) {
    ::unsetenv("ARENA_SERVER");
    // All three situations use this one port, so each holder has to release it before the next
    // part begins.
    const uint16_t port = FreePort();
    {
        // Another instance's service holds the port, a room open on it: the game joins that one.
        server::EmbeddedServer other;
        server::EnetServerDef def;
        def.bind = "127.0.0.1";
        def.port = port;
        std::string error;
        ASSERT_TRUE(other.Start(def, error)) << error;
        net::ClientSession host;
        ASSERT_TRUE(Visit(host, port, "waiting"));
        // Seeing \"waiting\" proves the game reached the other instance; a service of its own
        // would have listed nothing.
        EXPECT_EQ(GoOnline(port, "mine"), std::vector<std::string>{"waiting"});
    }
    // Nobody holds it now: the game starts its own service there.
    EXPECT_TRUE(GoOnline(port, "own").empty());
    net::ClientSession visitor;
    // The game has already disconnected, so a welcome here shows that its service is still
    // listening on exactly this port.
    EXPECT_TRUE(Visit(visitor, port));
    visitor.Close();
    app::StopEmbeddedService();

    // Something that is not our service holds the port: the game plays on a service of its own elsewhere.
    const UdpSocket stranger(port);
    // Also confirms that the stopped service gave the port back; otherwise the stranger would not
    // be the one holding it.
    ASSERT_TRUE(stranger.bound);
    EXPECT_TRUE(GoOnline(port, "elsewhere").empty());
    app::StopEmbeddedService();
}

TEST(OnlineSetup, WithNoAddressTheGameStartsItsOwnServiceAndPlaysOnIt) {
    ::unsetenv("ARENA_SERVER");
    std::string error;
    ASSERT_TRUE(app::ConfigureOnline("", error, 0));
    engine::World world;
    bool inRoom = false;
    engine::Network::AddListener([&](const engine::NetEventInfo& e) {
        if (e.type == engine::NetEvent::JoinedLobby) {
            // Asks for a room without a name; the check of roomName() below requires that it ends
            // up with one.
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
