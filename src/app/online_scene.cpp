/*
 * Turns an existing room object and match screen into an online room. BuildOnlineRoom adds the
 * network identity and the OnlineGameLogic, then builds popups and a Leave button whose presses go
 * back to the logic. Its transition runs a leave action kept in one static function, or fades to
 * the menu if none is set.
 */
#include "app/online_scene.h"

#include "online/online_game_logic.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/net/network.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/popup.h"
#include "ui/ui_builder.h"

namespace game {
namespace {

using engine::Vec2;
namespace build = ui::build;

// Scene objects of the room carry view ids below 1000, the same on every peer.
constexpr int32_t kRoomView = 1;

// Created empty on the first call, so the action can be set before a room exists.
std::function<void()>& Leave() {
    static std::function<void()> leave;
    return leave;
}

// A popup with one button under its title; the button's term names what it does.
engine::Popup& OneButtonPopup(engine::World& w, engine::Transform& parent, const char* name, const char* title,
                              const char* button, std::function<void()> onClick) {
    engine::Popup& popup = build::MakePopup(w, parent, name, Vec2(900.0f, 420.0f), title);
    engine::Transform& panel = *popup.transform().children().front();
    // A null `button` gives a popup with no button and no back button; Loading is built this way.
    if (button) {
        engine::Button& b = build::MakeButton(w, panel, "Button", {.position = {0, -80}, .size = {360, 110}},
                                              build::kButton, button, 44, std::move(onClick));
        popup.backButton = &b;
    }
    return popup;
}

} // namespace

void SetOnlineLeave(std::function<void()> leave) {
    Leave() = std::move(leave);
}

void BuildOnlineRoom(engine::World& w, engine::GameObject& room, engine::GameObject& screen) {
    auto& view = room.AddComponent<engine::NetworkIdentity>();
    view.viewID = kRoomView;
    auto& logic = room.AddComponent<online::OnlineGameLogic>();
    // Handlers copy this pointer, so the logic must outlive the buttons.
    online::OnlineGameLogic* l = &logic;
    engine::Transform& s = screen.transform();
    logic.waitingPopup =
        &OneButtonPopup(w, s, "Waiting", "Online_Waiting", "Online_Leave", [l] { l->Click_LeaveMatch(); });
    logic.loadingPopup = &OneButtonPopup(w, s, "Loading", "Online_Loading", nullptr, {});
    engine::Popup& reconnect =
        OneButtonPopup(w, s, "Reconnect", "Online_Reconnect", "Online_Retry", [l] { l->Click_Retry(); });
    // This second button is not made the back button, so that role stays with Retry.
    build::MakeButton(w, *reconnect.transform().children().front(), "Leave", {.position = {0, -180}, .size = {360, 80}},
                      build::kSlot, "Online_Leave", 32, [l] { l->Click_LeaveMatch(); });
    logic.reconnectPopup = &reconnect;
    logic.roomFailedPopup =
        &OneButtonPopup(w, s, "Room Failed", "Online_Failed", "Online_Leave", [l] { l->Click_Failed(); });
    build::MakeButton(w, s, "Leave Match",
                      {.anchor = {0, 1}, .pivot = {0, 1}, .position = {30, -150}, .size = {200, 80}}, build::kSlot,
                      "Online_Leave", 32, [l] { l->Click_LeaveMatch(); });
    // The action is looked up when the transition runs, so SetOnlineLeave also works after this
    // call, and an empty function restores the fade.
    logic.transition = [] {
        if (Leave()) {
            Leave()();
        } else {
            engine::SceneManager::LoadSceneWithFade("Menu", 0.5f, engine::Vec4(0.0f, 0.0f, 0.0f, 1.0f));
        }
    };
}

} // namespace game
