#pragma once

#include "platform/core/component.h"

#include <cstdint>

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace online {

/// One entry of the lobby's room list: the room's name, creator, players and ping, a join button and a signal
/// icon of three strengths. The lobby fills it; every field points into the entry's own hierarchy.
class RoomItem : public engine::Component {
public:
    /// Round trips (the creator's and this peer's, in milliseconds) up to this show the strong signal, up to
    /// `kMediumSignal` the middle one, above it the weak one.
    static constexpr int kStrongSignal = 90;
    static constexpr int kMediumSignal = 150;

    engine::Text* room = nullptr;
    engine::Text* creator = nullptr;
    engine::Text* ping = nullptr;
    engine::Text* players = nullptr;
    engine::GameObject* button = nullptr;
    engine::GameObject* low = nullptr;
    engine::GameObject* med = nullptr;
    engine::GameObject* high = nullptr;

    /// The join button: asks the lobby to join the room this entry shows.
    void Join();
    /// Shows the one signal icon that `ping` (milliseconds) earns.
    void SetSignal(int ping);
};

} // namespace online
