/*
 * Runs the lobby: it connects, keeps a pool of list rows filled from the service's room list, and
 * leads into the match scene. Awake subscribes to network events and Start builds the rows, then
 * either begins the refresh loop or connects and lets the lobby event begin it. Joining a room or
 * finding one by quick match stores its name and changes scene directly, while creating one
 * changes scene once the service confirms it. The room name and bot count travel in static toolkit
 * fields, which are reset on entry and whenever the scene change fails.
 */
#include "online/multiplayer_menu.h"

#include "frontend/profile.h"
#include "match/tool_kit.h"
#include "online/quick_match.h"
#include "online/room_item.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/graphics/material.h"
#include "platform/net/network.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/advertising.h"
#include "platform/services/device.h"
#include "platform/text/format.h"
#include "platform/text/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/popup.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/common_interface.h"

namespace online {
namespace {

using match::ToolKit;

// The three pauses of a quick match. When no room is found they run in sequence, so creation is
// requested after 1.5 + 1.0 + 1.5 = 4 seconds.
constexpr float kSearchSeconds = 1.5f;
constexpr float kWaitSeconds = 1.0f;
constexpr float kFindSeconds = 1.5f;

void Close(engine::Popup* popup) {
    if (popup) {
        popup->Close();
    }
}

void Open(engine::Popup* popup) {
    if (popup) {
        popup->Open();
    }
}

// A room made by another client may lack the lobby's properties; it then shows no creator and no ping of its own.
int32_t IntProperty(const engine::NetRoomInfo& room, const char* key) {
    const engine::NetValue* value = room.Property(key);
    // The type is tested first because std::get throws on a variant that holds another type; such
    // a property reads as 0.
    return value && std::holds_alternative<int32_t>(*value) ? std::get<int32_t>(*value) : 0;
}

std::string StringProperty(const engine::NetRoomInfo& room, const char* key) {
    const engine::NetValue* value = room.Property(key);
    return value && std::holds_alternative<std::string>(*value) ? std::get<std::string>(*value) : std::string();
}

} // namespace

void MultiplayerMenu::Awake() {
    Instance = this;
    // SetGray dereferences both materials, so a field left unset gets a named one before any
    // control is greyed.
    if (!gray) {
        gray = &engine::Materials::Get("gray");
    }
    if (!grayText) {
        grayText = &engine::Materials::Get("grayText");
    }
    // The callback captures this object, so its id is kept and OnDestroy removes it before the
    // object goes away.
    m_listener = engine::Network::AddListener([this](const engine::NetEventInfo& event) { OnNetwork(event); });
}

void MultiplayerMenu::OnDestroy() {
    engine::Network::RemoveListener(m_listener);
    if (Instance == this) {
        Instance = nullptr;
    }
}

void MultiplayerMenu::Start() {
    // These are static and outlive the scene, so values from an earlier match would otherwise leak
    // into the next handover.
    ToolKit::bots = 0;
    ToolKit::roomName.clear();
    if (roomRoot && roomPrefab) {
        engine::World& w = gameObject().world();
        for (int32_t i = 0; i < maxRoomDisplay; ++i) {
            engine::GameObject& go = engine::Instantiate(w, roomPrefab, engine::Vec3(0.0f), engine::Quat(1, 0, 0, 0),
                                                         &roomRoot->transform());
            go.transform().SetLocalScale(engine::Vec3(1.0f));
            // Rows stack down from the top of the content.
            if (auto* rect = go.GetComponent<engine::RectTransform>()) {
                rect->anchorMin = engine::Vec2(0.0f, 1.0f);
                rect->anchorMax = engine::Vec2(1.0f, 1.0f);
                rect->pivot = engine::Vec2(0.5f, 1.0f);
                rect->sizeDelta = engine::Vec2(0.0f, kRowHeight);
                // Offsets are negative because the anchor and pivot sit at the top edge: row 3
                // lies at -300.
                rect->anchoredPosition = engine::Vec2(0.0f, -kRowHeight * float(i));
            }
            // Rows are made once and start hidden; DisplayRoomList shows as many as there are
            // rooms, so a refresh creates no objects.
            go.SetActive(false);
            if (auto* item = go.GetComponent<RoomItem>()) {
                itemList.push_back(item);
            }
        }
    }
    // Click_Back leaves the connection up, so a returning player can list rooms at once. Otherwise
    // the JoinedLobby event starts the loop.
    if (engine::Network::connected()) {
        StartRoutine("RefreashRoom", RefreashRoom());
    } else {
        Click_Connect();
    }
    if (ToolKit::willPlayAds) {
        engine::Advertising::Second().Show("video");
        ToolKit::willPlayAds = false;
    }
}

void MultiplayerMenu::Click_Connect() {
    Close(disconnectPopup);
    Open(loadingPopup);
    SetMessage(engine::Localization::Get("Connecting"));
    // A failure to start is reported as a disconnect, which opens its popup.
    engine::Network::Connect(kGameVersion, kRegion, GetNickname());
}

void MultiplayerMenu::OnNetwork(const engine::NetEventInfo& event) {
    switch (event.type) {
    case engine::NetEvent::ConnectedToMaster:
        engine::Log::Line("OnConnectedToMaster");
        break;
    case engine::NetEvent::JoinedLobby:
        engine::Log::Line("OnJoinedLobby");
        Close(loadingPopup);
        // The lobby can be joined again after a reconnect, so the running loop is stopped first to
        // keep a single one.
        StopRoutine("RefreashRoom");
        StartRoutine("RefreashRoom", RefreashRoom());
        break;
    case engine::NetEvent::Disconnected:
        engine::Log::Line("OnDisconnected: " + event.message);
        // A quick match under way has no service left to search or create on.
        StopRoutine("QuickMatchRoutine");
        Open(disconnectPopup);
        break;
    case engine::NetEvent::CreatedRoom:
        engine::Log::Line("OnCreateRoom");
        Close(createPopup);
        Close(loadingPopup);
        // Both the create popup and a quick match that found nothing reach the match scene through
        // here.
        PerformTransition();
        break;
    case engine::NetEvent::CreateRoomFailed:
        engine::Log::Line("OnCreateRoomFailed: " + event.message);
        if (roomNameError) {
            roomNameError->text = engine::Localization::Get("Input_Exists");
        }
        Close(loadingPopup);
        // A quick match picks its bots before asking for the room; they must not carry over into a
        // room joined later.
        ToolKit::bots = 0;
        break;
    default:
        break;
    }
}

engine::Routine MultiplayerMenu::RefreashRoom() {
    for (;;) {
        // The list is drawn before the first wait, so it appears at once and not after a full
        // refresh interval.
        DisplayRoomList();
        co_await engine::Wait(refreashRate);
    }
}

void MultiplayerMenu::DisplayRoomList() {
    const std::vector<engine::NetRoomInfo> rooms = engine::Network::GetRoomList();
    engine::Log::Line("Total rooms: " + std::to_string(rooms.size()));
    if (roomRoot) {
        // Twelve rooms give a content height of 1200 units.
        roomRoot->sizeDelta.y = float(rooms.size()) * kRowHeight;
    }
    for (size_t i = 0; i < itemList.size(); ++i) {
        RoomItem& item = *itemList[i];
        if (i < rooms.size()) {
            item.gameObject().SetActive(true);
            FillItem(item, rooms[i]);
        } else {
            item.gameObject().SetActive(false);
        }
    }
}

void MultiplayerMenu::FillItem(RoomItem& item, const engine::NetRoomInfo& room) const {
    if (item.room) {
        item.room->text = room.name;
    }
    if (item.creator) {
        item.creator->text = StringProperty(room, kCreatorProperty);
    }
    if (item.players) {
        item.players->text = engine::FormatText("{0}/{1}", room.playerCount, displayMaxPlayers);
    }
    // The creator's stored ping and this peer's own are added, as traffic between them passes
    // through the service. With 60 and 40 the signal gets 100 and the label shows half, 50.
    const int32_t signal = IntProperty(room, kPingProperty) + engine::Network::GetPing();
    item.SetSignal(signal);
    if (item.ping) {
        item.ping->text = std::to_string(signal / 2);
    }
    if (item.button) {
        SetGray(*item.button, room.playerCount >= displayMaxPlayers);
    }
}

void MultiplayerMenu::SetGray(engine::GameObject& target, bool on) const {
    ui::SetGray(target, on, *gray, *grayText);
}

void MultiplayerMenu::SetMessage(const std::string& text) {
    if (message) {
        message->text = text;
    }
}

bool MultiplayerMenu::NameFits(const std::string& name) {
    const int32_t width = ToolKit::GetStringLength(name);
    return width >= kNameMin && width <= kNameMax;
}

void MultiplayerMenu::Open_CreateRoom() {
    Open(createPopup);
    if (roomNameInput) {
        roomNameInput->text.clear();
    }
    if (roomNameError) {
        roomNameError->text.clear();
    }
    if (createRoomButton) {
        // The field was just emptied and an empty name is below the minimum width, so the button
        // stays off until ValidateText accepts one.
        createRoomButton->interactable = false;
        SetGray(createRoomButton->gameObject(), true);
    }
}

void MultiplayerMenu::ValidateText() {
    // Without an input field the name counts as unfit, which keeps the button disabled.
    const bool fits = roomNameInput && NameFits(roomNameInput->text);
    if (roomNameError) {
        roomNameError->text = fits ? std::string() : engine::Localization::Get("Input_Length");
    }
    if (createRoomButton) {
        createRoomButton->interactable = fits;
        SetGray(createRoomButton->gameObject(), !fits);
    }
}

void MultiplayerMenu::Click_CreateRoom(engine::Text* /*caption*/) {
    ToolKit::roomName = roomNameInput ? roomNameInput->text : std::string();
    // The outcome arrives later in OnNetwork, which closes the loading popup on success and on
    // failure.
    engine::Network::CreateRoom(ToolKit::roomName, GetRoomOptions(GetNickname()));
    Open(loadingPopup);
    SetMessage(engine::Localization::Get("Message_Create"));
}

void MultiplayerMenu::Click_QuickMatch() {
    // A second click restarts the search; two routines side by side could each create a room or
    // change the scene.
    StopRoutine("QuickMatchRoutine");
    StartRoutine("QuickMatchRoutine", QuickMatchRoutine());
}

engine::Routine MultiplayerMenu::QuickMatchRoutine() {
    Open(loadingPopup);
    SetMessage(engine::Localization::Get("Message_Search"));
    // The list is held by value in the routine, so the chosen index still points at the same entry
    // after the wait, even if the lobby list has changed.
    const std::vector<engine::NetRoomInfo> rooms = engine::Network::GetRoomList();
    const int chosen = ChooseQuickMatchRoom(rooms, displayMaxPlayers);
    co_await engine::Wait(kSearchSeconds);
    // A negative index means no room was chosen.
    if (chosen >= 0) {
        const std::string& name = rooms[size_t(chosen)].name;
        engine::Log::Line("Quick match find room:" + name);
        ToolKit::roomName = name;
        PerformTransition();
        co_return;
    }
    engine::Log::Line("Quick match no room, create one");
    SetMessage(engine::Localization::Get("Message_Wait"));
    co_await engine::Wait(kWaitSeconds);
    // Set before the room is requested, because the CreatedRoom event starts the scene change on
    // its own.
    ToolKit::bots = engine::Random::Range(2, 4);
    SetMessage(engine::Localization::Format("Message_Find", ToolKit::bots));
    co_await engine::Wait(kFindSeconds);
    engine::Network::CreateRoom("", GetRoomOptions(GetNickname()));
}

void MultiplayerMenu::Click_JoinRoom(const std::string& name) {
    ToolKit::roomName = name;
    PerformTransition();
}

void MultiplayerMenu::Click_Back() {
    // A search still waiting would otherwise resume during the fade and start a room or a second
    // scene change.
    StopRoutine("QuickMatchRoutine");
    engine::SceneManager::LoadSceneWithFade("Menu", transitionSeconds, fadeColor);
}

void MultiplayerMenu::PerformTransition() {
    if (engine::SceneManager::LoadSceneWithFade(transition, transitionSeconds, fadeColor)) {
        return;
    }
    // The scene loader has said which scene is missing; nothing is handed over, and a room this peer made is
    // left so it does not sit in the list with nobody to host it.
    Close(loadingPopup);
    Close(createPopup);
    // After CreatedRoom this peer is already inside its room, whereas the join paths arrive with
    // just a name.
    if (engine::Network::inRoom()) {
        engine::Network::LeaveRoom();
    }
    ToolKit::roomName.clear();
    ToolKit::bots = 0;
}

std::string MultiplayerMenu::GetNickname() {
    // The platform has no account sign-in, so the device's name follows the stored nickname.
    return frontend::Profile::OnlineName("", engine::Device::DeviceName());
}

engine::NetRoomOptions MultiplayerMenu::GetRoomOptions(const std::string& creator) const {
    // The qualifier selects the free function; unqualified, the name would find this one-argument
    // member and not compile.
    return online::GetRoomOptions(creator, engine::Network::GetPing(), maxPlayers);
}

} // namespace online
