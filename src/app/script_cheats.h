#pragma once

#include <string>

namespace game {

/// Runs one cheat of a UI script's `cheat` step on the running match, through the game's own operations, so
/// a picture script can stage a moment that play would take minutes to reach (docs/ui_script.md):
/// "energy N" gives the local fighter N energy (1 to 1000), "rage" fills its rage, "kill" brings the nearest
/// standing bot 3 m in front of it and strikes that bot with its shot, "particles N" keeps the match's own
/// effects going around it until at least N particles live (the load the particle pass is measured under; only
/// where particles are drawn). Returns what went wrong, empty when done.
std::string RunCheat(const std::string& command);

} // namespace game
