/*
 * Picks the lobby room with the lowest advertised ping, and packs that same property into the
 * options of a new room.
 */
#include "online/quick_match.h"

namespace online {

int ChooseQuickMatchRoom(std::span<const engine::NetRoomInfo> rooms, int32_t displayMaxPlayers) {
    int chosen = -1;
    int32_t best = 0;
    for (size_t i = 0; i < rooms.size(); ++i) {
        const engine::NetRoomInfo& room = rooms[i];
        if (room.playerCount >= displayMaxPlayers)
            continue;
        const engine::NetValue* ping = room.Property(kPingProperty);
        if (ping == nullptr || !std::holds_alternative<int32_t>(*ping))
            continue;
        const int32_t value = std::get<int32_t>(*ping);
        // The first candidate is taken whatever its ping, so the initial best of 0 is never
        // compared. Pings 80, 40, 40 give index 1.
        if (chosen < 0 || value < best) {
            chosen = static_cast<int>(i);
            best = value;
        }
    }
    return chosen;
}

engine::NetRoomOptions GetRoomOptions(const std::string& creator, int32_t ping, uint8_t maxPlayers) {
    engine::NetRoomOptions options;
    options.maxPlayers = maxPlayers;
    options.customRoomProperties = {{kPingProperty, ping}, {kCreatorProperty, creator}};
    // Without the ping listed here ChooseQuickMatchRoom would pass the room over.
    options.customRoomPropertiesForLobby = {kPingProperty, kCreatorProperty};
    return options;
}

} // namespace online
