#pragma once

#include <string>
#include <vector>

namespace engine {
class World;
}

namespace game {

struct SetupResult {
    bool ok = true;
    std::vector<std::string> errors; ///< one line per refused data file, naming the file and what is wrong
};

/// Loads the data files (physics layers, localization terms, animation controllers) and registers every
/// template, hero model, state hook and scene of the game. Call once per process before the first scene.
/// The environment variable ARENA_LOG_FILE names a file that receives the diagnostic log too.
SetupResult RegisterGame();

/// The first-start settings and the menu's default-writing step, for runs that go straight to a match without
/// the menu (`arena --mode`, `arena-sim`): the hero list is merged with a roster whose first hero is unlocked,
/// and the shared hero list takes the result.
void WriteProfileDefaults();

/// Installs the engine systems a match needs into a fresh world: physics, navigation, animation, audio
/// (a recording device headless), input, tweens and the advert countdown.
void InstallSystems(engine::World& world);

} // namespace game
