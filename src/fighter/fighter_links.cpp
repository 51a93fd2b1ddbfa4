/*
 * Finds the match and its screen through the providers of the world that holds the component's
 * game object.
 */
#include "fighter/fighter_match.h"
#include "fighter/fighter_screen.h"
#include "platform/core/world.h"

namespace fighter {

FighterMatch* MatchOf(const engine::Component& component) {
    return component.gameObject().world().providers().Get<FighterMatch>();
}

FighterScreen* ScreenOf(const engine::Component& component) {
    return component.gameObject().world().providers().Get<FighterScreen>();
}

} // namespace fighter
