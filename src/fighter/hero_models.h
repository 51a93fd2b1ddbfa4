#pragma once

#include <string>

namespace fighter {

/// Number of hero models; their templates are "Model 0" to "Model 20".
inline constexpr int kHeroCount = 21;

/// Registers the hero model templates with the resources.
void RegisterHeroModels();

/// Display colour of a hero's outfit (linear RGBA), for menus and tests.
struct HeroLook {
    const char* title;
    float outfit[3];
    float accent[3];
    float skin[3];
    float width;  ///< build across the shoulders
    float height; ///< build from foot to head
    int headgear; ///< see hero_models.cpp
    int weapon;   ///< see hero_models.cpp
    bool female;
    int back; ///< what rides on the back, see hero_models.cpp
};
const HeroLook& LookOf(int hero);

} // namespace fighter
