// The application's pause in the online match: the world's pause reaches the room object, which leaves the
// room, and the reconnect popup offers the way back. Against a real room service on a free loopback port.
#include "lobby_fixture.h"

#include "online/online_game_logic.h"

namespace {

class RoomPause : public lobbytest::LobbyFixture {
protected:
    /// The online match scene in a room a bare client made, with this world's peer joined and shown in.
    online::OnlineGameLogic& EnterMatch(const std::string& room) {
        world = std::make_unique<engine::World>(engine::WorldDef{.fixedFrameTime = 1.0f / kFps});
        game::InstallSystems(*world);
        engine::Network::Connect("0.1", "cn", "pauser");
        EXPECT_TRUE(StepUntil([] { return engine::Network::insideLobby(); })) << "never reached the lobby";
        TestClient& maker = net.Welcomed("maker");
        net.Enter(maker, room, true);
        match::ToolKit::roomName = room;
        engine::SceneManager::LoadScene("_OnlineScene");
        world->Step();
        online::OnlineGameLogic* logic = online::OnlineGameLogic::Instance;
        EXPECT_NE(logic, nullptr);
        EXPECT_TRUE(StepUntil([&] { return engine::Network::inRoom() && !logic->loadingPopup->isOpen(); }))
            << "never joined " << room;
        return *logic;
    }
};

TEST_F(RoomPause, APauseLeavesTheRoomAndOffersTheWayBackWhileAResumeAloneDoesNothing) {
    online::OnlineGameLogic& logic = EnterMatch("Pause Room");
    ASSERT_TRUE(engine::Network::inRoom());

    world->ApplicationPause(false);
    StepGame(0.5);
    EXPECT_TRUE(engine::Network::inRoom()) << "coming back to the foreground left the room";
    EXPECT_FALSE(logic.reconnectPopup->isOpen());

    world->ApplicationPause(true);
    EXPECT_TRUE(StepUntil([] { return !engine::Network::inRoom(); })) << "the pause did not leave the room";
    EXPECT_TRUE(StepUntil([&] { return logic.reconnectPopup->isOpen(); })) << "no way back was offered";
}

} // namespace
