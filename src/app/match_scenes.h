#pragma once

namespace match {
class GameManager;
}

namespace game {

/// Registers the match scenes "_Scene1" (Arena), "_Scene2" (Survival) and "_OnlineScene" (PvP), built from their
/// maps.
void RegisterMatchScenes();

/// The scene's map settings are applied to the match manager, then this hook runs before its first frame;
/// the headless runner uses it to change the roster size.
using MatchManagerHook = void (*)(match::GameManager&);
void SetMatchManagerHook(MatchManagerHook hook);

/// Gives a match manager the pickup, energy, stone and projectile templates and the pickup sounds every
/// scene with fighters uses (the matches and the menu's tutorial).
void GivePickupsAndSounds(match::GameManager& manager);

} // namespace game
