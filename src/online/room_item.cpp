/*
 * Passes a click on a lobby entry to the menu and turns a ping into one of three icons.
 */
#include "online/room_item.h"

#include "online/multiplayer_menu.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace online {

void RoomItem::Join() {
    if (MultiplayerMenu* lobby = MultiplayerMenu::Instance; lobby && room) {
        lobby->Click_JoinRoom(room->text);
    }
}

void RoomItem::SetSignal(int ping) {
    const auto show = [](engine::GameObject* icon, bool on) {
        if (icon) {
            icon->SetActive(on);
        }
    };
    // The ranges meet without gap or overlap: 90 is strong, 91 to 150 middle, 151 weak.
    show(high, ping <= kStrongSignal);
    show(med, ping > kStrongSignal && ping <= kMediumSignal);
    show(low, ping > kMediumSignal);
}

} // namespace online
