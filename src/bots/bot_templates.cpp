/*
 * Makes "Proxy" a name from which Resources can build a fighter, with BuildFighter's callback
 * adding a CharacterAI to the fighter's root.
 */
#include "bots/bot_templates.h"

#include "bots/character_ai.h"
#include "fighter/fighter_templates.h"
#include "platform/core/game_object.h"
#include "platform/scene/resources.h"

namespace bots {

void RegisterBotTemplates() {
    engine::Resources::Register("Proxy", [](engine::World& w) -> engine::GameObject& {
        return fighter::BuildFighter(w, true, [](engine::GameObject& root) { root.AddComponent<CharacterAI>(); });
    });
}

} // namespace bots
