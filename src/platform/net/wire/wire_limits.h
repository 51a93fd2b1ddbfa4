#pragma once

#include <cstddef>
#include <cstdint>

namespace net {

/// Bounds of the wire format. A message that breaks one is malformed: the decoder refuses it whole.
inline constexpr size_t kMaxMessageBytes = 1200;      ///< one message; fits one datagram of the default MTU
inline constexpr size_t kMaxNameBytes = 32;           ///< room names, nicknames, versions, regions, template names
inline constexpr size_t kMaxCallNameBytes = 32;       ///< remote call names
inline constexpr size_t kMaxStringBytes = 64;         ///< string values of calls and instantiation data
inline constexpr size_t kMaxReasonBytes = 128;        ///< refusal reasons sent by the service
inline constexpr size_t kMaxHostBytes = 64;           ///< the host name of a node a client is redirected to
inline constexpr size_t kMaxValues = 16;              ///< arguments of one call, elements of instantiation data
inline constexpr size_t kMaxArrayLength = 64;         ///< elements of an int32 array value
inline constexpr size_t kMaxInstantiationBytes = 512; ///< encoded instantiation data of one object
inline constexpr size_t kMaxRoomProperties = 8;       ///< custom properties of one room
inline constexpr size_t kMaxRoomPlayers = 16;         ///< the highest player limit a room may ask for
inline constexpr size_t kMaxPlayersListed = kMaxRoomPlayers; ///< players in a joined-room message

/// Networked objects of one actor have view ids actor * kViewsPerActor + n, n in [1, kViewsPerActor); ids below
/// kViewsPerActor belong to the scene (the room object) and are never instantiated.
inline constexpr int32_t kViewsPerActor = 1000;
/// Actor numbers stay below this, so every view id fits an int32.
inline constexpr int32_t kMaxActorNumber = 2'000'000;

/// ENet channels.
inline constexpr uint8_t kChannelReliable = 0; ///< lobby, rooms, calls, instantiation, destruction
inline constexpr uint8_t kChannelPose = 1;     ///< the unreliable sequenced pose stream
inline constexpr uint8_t kChannelClock = 2;    ///< unsequenced clock pings
inline constexpr uint8_t kChannelCount = 3;

} // namespace net
