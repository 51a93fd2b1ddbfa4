#pragma once

namespace match {
class GameManager;
}

namespace game {

/// Registers the match scenes "_Scene1" (Arena) and "_Scene2" (Survival), built from their maps.
void RegisterMatchScenes();

/// The scene's map settings are applied to the match manager, then this hook runs before its first frame;
/// the headless runner uses it to change the roster size.
using MatchManagerHook = void (*)(match::GameManager&);
void SetMatchManagerHook(MatchManagerHook hook);

} // namespace game
