#pragma once

#include <functional>

namespace engine {
class GameObject;
class World;
} // namespace engine

namespace game {

/// Makes the match manager's object of "_OnlineScene" the room object: its network identity (the scene's view
/// 1), the room logic and its waiting, loading, reconnect and failure popups on the match screen, and the
/// in-match leave control.
void BuildOnlineRoom(engine::World& w, engine::GameObject& room, engine::GameObject& screen);

/// How the online scene is left (a failed join, leaving for good); by default a fade to the menu. The headless
/// runner ends its run instead.
void SetOnlineLeave(std::function<void()> leave);

} // namespace game
