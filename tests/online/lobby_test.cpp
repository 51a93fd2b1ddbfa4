// The lobby scene end to end: its room list, the create popup's name rule and a taken name, quick match into
// a listed room and quick match creating one, and the handover to the match scene or its absence.

#include "lobby_fixture.h"

#include "online/room_item.h"
#include "platform/graphics/material.h"
#include "platform/services/advertising.h"
#include "platform/text/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace online {
namespace {

using lobbytest::LobbyFixture;
using match::ToolKit;

// The material is compared by address, so a button counts as grey only while its image points at
// the shared gray material, not at a copy with the same look. The button must carry an Image,
// since the pointer is used unchecked.
bool Greyed(const engine::GameObject& button) {
    return button.GetComponent<engine::Image>()->material == &engine::Materials::Get("gray");
}

// A null icon counts as hidden, so a list entry without one of its icons fails the comparison
// instead of crashing the test. Only the icon's own flag is read, not whether its parents are
// active.
bool Shown(const engine::GameObject* icon) {
    return icon && icon->activeSelf();
}

// Only a connection is needed to see what the lobby shows; rooms come from bare clients.
TEST_F(LobbyFixture, TheListShowsEachRoomAndQuickMatchPicksTheNearestOneThatIsNotFull) {
    MakeRoom("crowded", 8, 5); // the nearest, but full to the lobby
    MakeRoom("faraway", 2, 400);
    MakeRoom("midway", 1, 100);
    MakeRoom("nearby", 7, 20);
    MultiplayerMenu& lobby = OpenLobby();
    EXPECT_EQ(ToolKit::roomName, "");
    EXPECT_EQ(ToolKit::bots, 0);
    SeeRooms(4);
    EXPECT_TRUE(Logged("Total rooms: 4"));

    struct Row {
        const char* room;
        const char* players;
        bool greyed;
        const char* signal; ///< which icon shows while this peer's own round trip stays under 50 ms
        int32_t ping;
    };
    // The rows stand in the order the rooms were made, and the loop matches them to entries by
    // index. The signal goes by both round trips together: midway has 100 ms plus at most 50 of
    // this peer's own, which stays within the 150 ms limit of the middle icon.
    const Row rows[] = {
        {"crowded", "8/8", true, "high", 5},
        {"faraway", "2/8", false, "low", 400},
        {"midway", "1/8", false, "med", 100},
        {"nearby", "7/8", false, "high", 20},
    };
    // The entries exist before any room needs them, 50 however few rooms there are. This has to
    // hold before the loop indexes the list and before entry 4 is read as the first unused one.
    ASSERT_EQ(lobby.itemList.size(), 50u);
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.room);
        const RoomItem& item = *lobby.itemList[i];
        ASSERT_TRUE(item.gameObject().activeSelf());
        EXPECT_EQ(item.room->text, row.room);
        EXPECT_EQ(item.creator->text, std::string("maker of ") + row.room);
        EXPECT_EQ(item.players->text, row.players);
        EXPECT_EQ(Greyed(*item.button), row.greyed);
        EXPECT_EQ(Shown(item.high), std::string(row.signal) == "high");
        EXPECT_EQ(Shown(item.med), std::string(row.signal) == "med");
        EXPECT_EQ(Shown(item.low), std::string(row.signal) == "low");
        // Half of the creator's and this peer's round trips together.
        const int shown = std::stoi(item.ping->text);
        // This peer's own round trip is not fixed, so the text is held to a range. For midway it
        // may read from 100 / 2 = 50 up to (100 + 50) / 2 = 75.
        EXPECT_GE(shown, row.ping / 2);
        EXPECT_LE(shown, (row.ping + 50) / 2);
    }
    EXPECT_FALSE(lobby.itemList[4]->gameObject().activeSelf());

    // By round trip alone crowded would win with 5 ms, but it is at 8 of 8, so the choice falls to
    // nearby at 20 ms with one place left.
    Find("Quick Match")->GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(lobby.loadingPopup->isOpen());
    EXPECT_EQ(lobby.message->text, engine::Localization::Get("Message_Search"));
    // The two steps bracket the wait of 1.5 s: after 1.4 s the lobby scene must still be active,
    // and at 1.6 s the match scene must have replaced it.
    StepGame(1.4);
    EXPECT_EQ(engine::SceneManager::ActiveScene(), "_MatchMaking") << "quick match waits 1.5 s before it goes";
    StepGame(0.2);
    EXPECT_EQ(engine::SceneManager::ActiveScene(), lobbytest::kMatchScene);
    EXPECT_TRUE(Logged("Quick match find room:nearby"));
    EXPECT_EQ(ToolKit::roomName, "nearby");
    EXPECT_EQ(ToolKit::bots, 0);
    EXPECT_FALSE(engine::Network::inRoom()) << "the lobby joins no room itself";
}

TEST_F(LobbyFixture, AnAdvertDueAfterAGoodMatchShowsOnceWhenTheLobbyOpens) {
    // The advert state outlives a single lobby, so it is cleared before the test to make sure the
    // playback found below was started by this opening.
    engine::Advertising::Reset();
    ToolKit::willPlayAds = true;
    OpenLobby();
    const engine::AdPlayback* ad = engine::Advertising::Current();
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->placement, "video");
    EXPECT_FALSE(ad->rewarded);
    // Opening the lobby uses up the flag, which is what keeps a second opening from showing the
    // same advert again.
    EXPECT_FALSE(ToolKit::willPlayAds);
    // Ends the playback so that it does not carry over into tests that run later in the same
    // process.
    engine::Advertising::Reset();
}

TEST_F(LobbyFixture, SixtyRoomsSizeTheListForSixtyAndFillFifty) {
    for (int n = 0; n < 60; ++n) {
        MakeRoom("room-" + std::to_string(n), 1, 30);
    }
    MultiplayerMenu& lobby = OpenLobby();
    SeeRooms(60);
    // The height follows the number of rooms, not the number of entries: 60 rows' worth of space
    // although only 50 entries can be filled.
    EXPECT_FLOAT_EQ(lobby.roomRoot->sizeDelta.y, 60 * MultiplayerMenu::kRowHeight);
    int filled = 0;
    for (const RoomItem* item : lobby.itemList) {
        filled += item->gameObject().activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(filled, 50);
    // Names count from zero, so the fiftieth and last entry holds room-49, and room-50 to room-59
    // have no entry.
    EXPECT_EQ(lobby.itemList.back()->room->text, "room-49");

    // Rooms that go away leave their entries hidden at the next refresh.
    net.clients.front()->session.Close();
    // The lobby can only redraw what the service has reported, so the test first waits for the
    // shorter room list and then lets one refresh interval pass.
    ASSERT_TRUE(StepUntil([] { return engine::Network::GetRoomList().size() == 59; }));
    StepGame(lobby.refreashRate);
    EXPECT_FLOAT_EQ(lobby.roomRoot->sizeDelta.y, 59 * MultiplayerMenu::kRowHeight);
    // The closed client had made room-0. The remaining rooms move up by one, so the first entry is
    // rewritten with room-1 rather than left blank.
    EXPECT_EQ(lobby.itemList.front()->room->text, "room-1");
}

// Width is not the character count: a plain ASCII character counts 1, while a question mark or a
// character outside ASCII counts 2. Both limits belong to the accepted range.
TEST_F(LobbyFixture, TheCreateButtonWorksOnlyForNamesOfSixToFourteenWidths) {
    MultiplayerMenu& lobby = OpenLobby();
    Find("Create Room")->GetComponent<engine::Button>()->Click();
    ASSERT_TRUE(lobby.createPopup->isOpen());
    // An empty name has width 0, so the popup has to open with its button already disabled, before
    // anything is typed.
    EXPECT_FALSE(lobby.createRoomButton->interactable);
    EXPECT_TRUE(Greyed(lobby.createRoomButton->gameObject()));
    struct Case {
        const char* name;
        bool accepted;
    };
    const Case cases[] = {
        {"abcde", false},            // 5
        {"abcdef", true},            // 6
        {"房间名", true},            // 3 characters outside ASCII: 6
        {"房间", false},             // 4
        {"ab?cd", true},             // a question mark counts 2: 6
        {"abcdefghijklmn", true},    // 14
        {"abcdefghijklmno", false},  // 15
        {"七个汉字的名字", true},    // 14
        {"八个汉字的房间名", false}, // 16
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Typing appends to what the field holds, so it is emptied first. Otherwise the second
        // case would be judged as abcdeabcdef, with a width of 11.
        lobby.roomNameInput->Submit("");
        lobby.roomNameInput->Type(c.name);
        EXPECT_EQ(lobby.createRoomButton->interactable, c.accepted);
        EXPECT_EQ(Greyed(lobby.createRoomButton->gameObject()), !c.accepted);
        EXPECT_EQ(lobby.roomNameError->text, c.accepted ? "" : engine::Localization::Get("Input_Length"));
    }
    // Removing a character checks again.
    lobby.roomNameInput->Submit("abcdef");
    // Leaves abcde, whose width of 5 is one below the lower limit, so the button that abcdef had
    // enabled must be disabled again.
    lobby.roomNameInput->Backspace();
    EXPECT_FALSE(lobby.createRoomButton->interactable);
}

TEST_F(LobbyFixture, ATakenNameKeepsThePopupOpenWithItsErrorAndAFreeOneHandsOverWithNoBots) {
    MakeRoom("takenroom", 1, 30);
    MultiplayerMenu& lobby = OpenLobby();
    Find("Create Room")->GetComponent<engine::Button>()->Click();
    lobby.roomNameInput->Type("takenroom");
    // The name is 9 wide and passes the length rule. That it is taken shows only once the service
    // refuses it, which is why the click below still opens the loading popup.
    ASSERT_TRUE(lobby.createRoomButton->interactable);
    ToolKit::bots = 3; // as a quick match that failed to create would leave it
    lobby.createRoomButton->Click();
    EXPECT_TRUE(lobby.loadingPopup->isOpen());
    EXPECT_EQ(lobby.message->text, engine::Localization::Get("Message_Create"));
    // The refusal arrives over the network after an unknown number of frames. The loading popup
    // closing is the sign that the answer has been handled.
    ASSERT_TRUE(StepUntil([&] { return !lobby.loadingPopup->isOpen(); }));
    EXPECT_TRUE(lobby.createPopup->isOpen());
    EXPECT_EQ(lobby.roomNameError->text, engine::Localization::Get("Input_Exists"));
    EXPECT_EQ(ToolKit::bots, 0);
    EXPECT_FALSE(engine::Network::inRoom());

    // The create popup is still open after the refusal, so the second attempt goes through the
    // same field and button without opening it again.
    lobby.roomNameInput->Submit("");
    lobby.roomNameInput->Type("freshroom");
    lobby.createRoomButton->Click();
    ASSERT_TRUE(StepUntil([] { return engine::SceneManager::ActiveScene() == lobbytest::kMatchScene; }));
    EXPECT_TRUE(Logged("OnCreateRoom"));
    // Creating a room puts this peer into it as master before the match scene takes over, unlike a
    // quick match into a listed room, which hands over only the name.
    EXPECT_EQ(engine::Network::roomName(), "freshroom");
    EXPECT_TRUE(engine::Network::isMasterClient());
    EXPECT_EQ(ToolKit::roomName, "freshroom");
    EXPECT_EQ(ToolKit::bots, 0);
}

// The steps follow the stages of the quick match: the search ends at 1.5 s, the bots are announced
// between 1.6 s and 2.6 s, and the room is made 1.5 s after that, which is at most 4.1 s from the
// click.
TEST_F(LobbyFixture, QuickMatchWithNoRoomCreatesAnUnnamedOneForTwoOrThreeBots) {
    MultiplayerMenu& lobby = OpenLobby();
    lobby.Click_QuickMatch();
    EXPECT_EQ(lobby.message->text, engine::Localization::Get("Message_Search"));
    StepGame(1.6);
    EXPECT_TRUE(Logged("Quick match no room, create one"));
    EXPECT_EQ(lobby.message->text, engine::Localization::Get("Message_Wait"));
    StepGame(1.0);
    ASSERT_TRUE(ToolKit::bots == 2 || ToolKit::bots == 3) << ToolKit::bots;
    EXPECT_EQ(lobby.message->text, engine::Localization::Format("Message_Find", ToolKit::bots));
    EXPECT_FALSE(engine::Network::inRoom()) << "the room is made 1.5 s after the bots are told";
    // Kept to show that the match scene is given the same number the player was told, not one
    // drawn again when the room is made.
    const int32_t bots = ToolKit::bots;
    StepGame(1.5);
    ASSERT_TRUE(StepUntil([] { return engine::SceneManager::ActiveScene() == lobbytest::kMatchScene; }));
    EXPECT_TRUE(engine::Network::isMasterClient());
    EXPECT_FALSE(engine::Network::roomName().empty()) << "the service names it";
    EXPECT_EQ(ToolKit::roomName, "");
    EXPECT_EQ(ToolKit::bots, bots);
}

TEST_F(LobbyFixture, WithoutTheMatchSceneTheLobbyLogsOnceAndStaysUsable) {
    MultiplayerMenu& lobby = OpenLobby();
    // Set after the lobby has opened and before the click, so the quick match runs its normal
    // course and fails only at the handover.
    lobby.transition = "No Such Scene";
    lobby.Click_QuickMatch();
    // Covers the whole quick match without a listed room, 1.6 + 1.0 + 1.5 s, up to the making of
    // the room.
    StepGame(4.1);
    // Both conditions are needed: the lobby must have left the room it made and be back among the
    // rooms, or it would receive no list to refresh.
    ASSERT_TRUE(StepUntil([] { return !engine::Network::inRoom() && engine::Network::insideLobby(); }));
    // Exactly one line shows that the failed handover is not tried again on later frames.
    EXPECT_EQ(std::count(log.begin(), log.end(), "unknown scene No Such Scene"), 1);
    EXPECT_EQ(engine::SceneManager::ActiveScene(), "_MatchMaking");
    EXPECT_FALSE(lobby.loadingPopup->isOpen());
    EXPECT_EQ(ToolKit::bots, 0);
    // The room it made and left is gone from the list, and the lobby goes on refreshing it.
    StepGame(lobby.refreashRate);
    EXPECT_TRUE(engine::Network::GetRoomList().empty());
    EXPECT_GE(std::count(log.begin(), log.end(), "Total rooms: 0"), 2);
}

TEST_F(LobbyFixture, LosingTheServiceStopsAQuickMatchAndOpensTheDisconnectPopup) {
    MultiplayerMenu& lobby = OpenLobby();
    lobby.Click_QuickMatch();
    net.server.Shutdown(50);
    ASSERT_TRUE(StepUntil([&] { return lobby.disconnectPopup->isOpen(); }));
    // Longer than the 4.1 s a full quick match takes, so one that was still running would have
    // changed the message, set the bots or left the scene by now.
    StepGame(5.0);
    EXPECT_EQ(lobby.message->text, engine::Localization::Get("Message_Search")) << "the quick match went on";
    EXPECT_EQ(ToolKit::bots, 0);
    EXPECT_EQ(engine::SceneManager::ActiveScene(), "_MatchMaking");

    // The service is still down, so only the immediate effect of the click is checked: the popups
    // change places and the message says that a connection is being tried.
    Find("Reconnect")->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(lobby.disconnectPopup->isOpen());
    EXPECT_TRUE(lobby.loadingPopup->isOpen());
    EXPECT_EQ(lobby.message->text, engine::Localization::Get("Connecting"));
}

TEST_F(LobbyFixture, NoServiceToReachOpensTheDisconnectPopup) {
    // An empty configuration names no service. It has to be in place before the scene loads,
    // because the lobby tries to connect as it starts.
    engine::Network::Configure(engine::NetworkConfig{});
    world = std::make_unique<engine::World>(engine::WorldDef{.fixedFrameTime = 1.0f / kFps});
    game::InstallSystems(*world);
    engine::SceneManager::LoadScene("_MatchMaking");
    world->Step();
    MultiplayerMenu& lobby = *MultiplayerMenu::Instance;
    EXPECT_TRUE(lobby.disconnectPopup->isOpen());
    EXPECT_TRUE(Logged("OnDisconnected: no room service is configured"));
    EXPECT_TRUE(Find("Network Popup")) << "the lobby's own check says there is no service either";
}

// The limits belong to the better icon: 90 is still high and 91 is med, 150 is still med and 151
// is low. In each case exactly one icon is active.
TEST(RoomItem, TheSignalIconFollowsTheRoundTrip) {
    struct Case {
        int ping;
        bool high, med, low;
    };
    const Case cases[] = {{0, true, false, false},   {90, true, false, false},  {91, false, true, false},
                          {150, false, true, false}, {151, false, false, true}, {900, false, false, true}};
    engine::World world;
    engine::GameObject& go = world.CreateObject("Room Item");
    auto& item = go.AddComponent<RoomItem>();
    item.high = &world.CreateObject("High", &go.transform());
    item.med = &world.CreateObject("Med", &go.transform());
    item.low = &world.CreateObject("Low", &go.transform());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ping);
        item.SetSignal(c.ping);
        EXPECT_EQ(item.high->activeSelf(), c.high);
        EXPECT_EQ(item.med->activeSelf(), c.med);
        EXPECT_EQ(item.low->activeSelf(), c.low);
    }
}

} // namespace
} // namespace online
