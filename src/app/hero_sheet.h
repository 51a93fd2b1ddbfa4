#pragma once

namespace game {

/// Registers the scene "HeroSheet": every hero model side by side on a floor of the arena, seen by the match's
/// own camera from its default height, each with its title under it. `arena --hero-sheet` opens it, for the
/// contact sheet in docs/screenshots/ and for checking that heroes tell apart.
void RegisterHeroSheet();

} // namespace game
