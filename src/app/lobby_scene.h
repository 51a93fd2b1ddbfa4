#pragma once

namespace engine {
class Transform;
class World;
} // namespace engine

namespace online {
class CheckNetwork;
}

namespace game {

/// Registers the lobby scene "_MatchMaking" and the template of its room entries, "Room Item".
void RegisterLobbyScene();

/// The network check with its "no network" popup under `parent` (a canvas), for every scene that goes online.
/// `backToMenu` adds a control that leaves for the menu.
online::CheckNetwork& BuildCheckNetwork(engine::World& w, engine::Transform& parent, bool backToMenu);

} // namespace game
