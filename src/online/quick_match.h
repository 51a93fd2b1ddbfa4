#pragma once

#include "platform/net/network.h"

#include <cstdint>
#include <span>
#include <string>

namespace online {

/// The room properties a creating peer writes and shows in the lobby: its ping ("p") and its nickname ("c").
inline constexpr const char* kPingProperty = "p";
inline constexpr const char* kCreatorProperty = "c";

/// Quick match's pick among the lobby's rooms: the one with the smallest creator's ping among those with fewer
/// than `displayMaxPlayers` players; the first wins a tie. -1 when none qualifies. A room without a readable
/// ping is never picked: it was not made by this game's lobby.
int ChooseQuickMatchRoom(std::span<const engine::NetRoomInfo> rooms, int32_t displayMaxPlayers);

/// The options of a room this peer creates: the creator's ping and nickname, both listed in the lobby.
engine::NetRoomOptions GetRoomOptions(const std::string& creator, int32_t ping, uint8_t maxPlayers);

} // namespace online
