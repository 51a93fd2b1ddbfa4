// Leaving the online match before its end: the world's pause reaches the room object, which leaves the room
// and offers the way back; Quit in the pause popup leaves it too. Against a real room service on a free
// loopback port.
#include "lobby_fixture.h"

#include "online/online_game_logic.h"
#include "platform/ui/button.h"
#include "ui/common_interface.h"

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

// Quitting to the menu from the pause popup leaves the match: the room must not keep a fighter nobody plays.
TEST_F(RoomPause, QuitFromThePausePopupLeavesTheRoom) {
    EnterMatch("Quit Room");
    ui::CommonInterface::Instance->StartPause();
    engine::GameObject* quit = Find("Quit");
    ASSERT_NE(quit, nullptr);
    for (const auto& click : quit->GetComponent<engine::Button>()->onClick) {
        click();
    }
    EXPECT_TRUE(StepUntil([this] { return world->sceneName() == "Menu"; })) << "the menu did not load";
    EXPECT_TRUE(StepUntil([] { return !engine::Network::inRoom(); })) << "still in the room from the menu";
}

} // namespace
