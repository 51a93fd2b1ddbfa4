#pragma once

// The real lobby scene against a real room service on a free loopback port, with bare clients as the other
// players. The service and the clients are pumped from the test's thread between the lobby's frames.

#include "app/game_setup.h"
#include "match/tool_kit.h"
#include "online/multiplayer_menu.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/net/network.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/popup.h"
#include "server/loopback_harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lobbytest {

/// Where the lobby's transition goes in these tests: a scene of the test's own, so the handover is seen
/// whether or not the online match scene is in the game.
inline constexpr const char* kMatchScene = "Lobby Test Match";

class LobbyFixture : public ::testing::Test {
protected:
    static constexpr float kFps = 30.0f;

    static void SetUpTestSuite() {
        static const game::SetupResult setup = game::RegisterGame();
        ASSERT_TRUE(setup.ok) << ::testing::PrintToString(setup.errors);
        engine::SceneManager::Register(kMatchScene, [](engine::World& w) { w.CreateObject("Test Match"); });
    }

    LobbyFixture() : net(ManyPeers()) {
        engine::Network::Configure(engine::NetworkConfig{"127.0.0.1", net.server.port(), nullptr});
        engine::Log::SetObserver([this](std::string_view line) { log.emplace_back(line); });
        match::ToolKit::roomName = "left over";
        match::ToolKit::bots = 7;
    }
    ~LobbyFixture() override {
        world.reset();
        engine::Log::SetObserver(nullptr);
    }

    static server::EnetServerDef ManyPeers() {
        server::EnetServerDef def;
        def.peersPerAddress = 100; // every test client comes from 127.0.0.1
        return def;
    }

    /// Opens the lobby scene and waits until it is in the service's lobby with its loading popup closed.
    online::MultiplayerMenu& OpenLobby() {
        world = std::make_unique<engine::World>(engine::WorldDef{.fixedFrameTime = 1.0f / kFps});
        game::InstallSystems(*world);
        engine::SceneManager::LoadScene("_MatchMaking");
        world->Step();
        online::MultiplayerMenu* lobby = online::MultiplayerMenu::Instance;
        EXPECT_NE(lobby, nullptr);
        lobby->transition = kMatchScene;
        EXPECT_TRUE(StepUntil([&] { return engine::Network::insideLobby() && !lobby->loadingPopup->isOpen(); }))
            << "the lobby never joined the service's lobby";
        return *lobby;
    }

    /// Steps the lobby's frames, pumping the service, until `done` holds or `seconds` of wall time pass.
    bool StepUntil(const std::function<bool()>& done, double seconds = 5.0) {
        return net.PumpUntil(
            [&] {
                world->Step();
                return done();
            },
            seconds);
    }
    /// Lets `seconds` of game time pass in the lobby, the service answering meanwhile.
    void StepGame(double seconds) {
        for (int frames = int(seconds * kFps + 0.5); frames > 0; --frames) {
            net.Pump();
            world->Step();
        }
    }

    /// A room made by a bare client with the lobby's properties, then filled to `players` with more clients.
    void MakeRoom(const std::string& name, int players, int32_t ping) {
        TestClient& host = net.Welcomed("host-" + name);
        host.session.Send(
            net::CreateRoom{name, 10, {{"p", int32_t(ping), true}, {"c", std::string("maker of ") + name, true}}});
        ASSERT_TRUE(net.PumpUntil([&] { return host.Count<net::Joined>() > 0; })) << name << " was not created";
        for (int n = 1; n < players; ++n) {
            net.Enter(net.Welcomed(name + "-guest" + std::to_string(n)), name, false);
        }
    }
    /// Waits until the lobby's list holds `count` rooms and the refresh has shown them.
    void SeeRooms(size_t count) {
        ASSERT_TRUE(StepUntil([&] { return engine::Network::GetRoomList().size() == count; }))
            << "the lobby saw " << engine::Network::GetRoomList().size() << " rooms";
        StepGame(online::MultiplayerMenu::Instance->refreashRate);
    }

    bool Logged(std::string_view line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
    engine::GameObject* Find(std::string_view name) const { return world->Find(name); }

    Loopback net;
    std::unique_ptr<engine::World> world;
    std::vector<std::string> log;
};

} // namespace lobbytest
