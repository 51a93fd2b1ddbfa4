/*
 * Handles the "SetTarget" message; an argument of another type is logged and keeps the old target,
 * yet the message still counts as handled.
 */
#include "platform/ui/mini_map.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"

#include <any>

namespace engine {

bool MiniMap::OnMessage(std::string_view name, const std::any& argument) {
    if (name != "SetTarget") {
        return false;
    }
    if (const auto* t = std::any_cast<Transform*>(&argument)) {
        target = *t;
    } else {
        Log::Line("MiniMap \"" + gameObject().name + "\": SetTarget wants a Transform*");
    }
    return true;
}

} // namespace engine
