/*
 * Runs the room service and its clients inside one test without threads, so nothing moves unless
 * the test pumps. Sends wait for a later pump, which lets the service work and then sorts what
 * reached each client into its message list or its disconnect state. Tests wait by pumping until a
 * condition on those lists holds, with a time limit so that a lost message fails the test instead
 * of hanging it.
 */
#pragma once

#include "recording_output.h"

#include "platform/net/wire/client_session.h"
#include "server/enet_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

// A real service on a free loopback port and real clients, all pumped from the test's own thread.
struct TestClient {
    net::ClientSession session;
    std::vector<net::Message> received;
    std::string disconnected;
    bool gone = false;

    // Copies the messages of one type in order of arrival. `received` is not cleared by the
    // harness, so the result covers the client's whole life.
    template <class T> std::vector<T> Of() const {
        std::vector<T> out;
        for (const net::Message& m : received) {
            if (const T* t = std::get_if<T>(&m)) {
                out.push_back(*t);
            }
        }
        return out;
    }
    template <class T> size_t Count() const { return Of<T>().size(); }
};

struct Loopback {
    server::EnetServer server;
    // Held by pointer so that the references Connect hands out stay valid when the vector grows.
    std::vector<std::unique_ptr<TestClient>> clients;

    explicit Loopback(server::EnetServerDef def = {}) : server(GamePolicy(), WithLoopback(def)) {
        std::string error;
        if (!server.Open(error)) {
            // A constructor cannot use gtest's ASSERT macros, which return from the function;
            // throwing fails the test before it uses a closed server.
            throw std::runtime_error(error);
        }
    }
    ~Loopback() {
        // Runs before any member is destroyed, so the server still exists while the sessions
        // close.
        for (auto& c : clients) {
            c->session.Close();
        }
    }
    static server::EnetServerDef WithLoopback(server::EnetServerDef def) {
        def.bind = "127.0.0.1";
        // Port 0 lets the system choose a free port, so tests running side by side do not collide;
        // Connect asks the server for the real number.
        def.port = 0;
        def.tickUs = 0; // the test's own loop paces the service
        return def;
    }

    void Pump() {
        // The service goes first, so replies it sends now can be read by the clients in the same
        // pass. An exchange may still take several passes.
        server.Poll(0);
        for (auto& c : clients) {
            std::vector<net::SessionEvent> events;
            c->session.Poll(events);
            for (net::SessionEvent& e : events) {
                if (e.kind == net::SessionEvent::Kind::Disconnected) {
                    c->gone = true;
                    c->disconnected = e.reason;
                } else {
                    c->received.push_back(std::move(e.message));
                }
            }
        }
    }
    /// Pumps until `done` holds, for at most `seconds`; returns whether it held.
    bool PumpUntil(const std::function<bool()>& done, double seconds = 3.0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            // Pumps before testing, so `done` is not consulted until at least one pass has run.
            Pump();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }
    void PumpFor(double seconds) {
        // The condition never holds, so this runs for the full time; use it to show that something
        // does not arrive.
        PumpUntil([] { return false; }, seconds);
    }

    TestClient& Connect(const std::string& nickname, const std::string& version = "0.1") {
        clients.push_back(std::make_unique<TestClient>());
        TestClient& c = *clients.back();
        std::string error;
        EXPECT_TRUE(c.session.Connect("127.0.0.1", server.port(), net::Hello{version, "cn", nickname}, error)) << error;
        return c;
    }
    TestClient& Welcomed(const std::string& nickname) {
        TestClient& c = Connect(nickname);
        EXPECT_TRUE(PumpUntil([&] { return c.Count<net::LobbyJoined>() > 0; })) << nickname << " not welcomed";
        return c;
    }
    /// Creates (first) or joins the room, and waits for the joined message.
    void Enter(TestClient& c, const std::string& room, bool create, uint8_t maxPlayers = 10) {
        // Counting first makes a second Enter by the same client wait for a new Joined instead of
        // being satisfied by the old one.
        const size_t before = c.Count<net::Joined>();
        if (create) {
            c.session.Send(net::CreateRoom{room, maxPlayers, {{"c", std::string("creator"), true}}});
        } else {
            c.session.Send(net::JoinRoom{room});
        }
        EXPECT_TRUE(PumpUntil([&] { return c.Count<net::Joined>() > before; })) << "not in " << room;
    }
    // Needs a client that has joined at least once, since back() on an empty list is undefined;
    // after several joins it gives the latest actor number.
    static int32_t ActorOf(const TestClient& c) { return c.Of<net::Joined>().back().actor; }
};
