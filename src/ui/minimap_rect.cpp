/*
 * Turns the target's x and z into a new picture window each frame; its height plays no part.
 */
#include "ui/minimap_rect.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/ui/mini_map.h"

namespace ui {

void MinimapRect::Update() {
    if (!map || !image) {
        return;
    }
    if (const engine::Transform* target = map->target.Get()) {
        const engine::Vec3 at = target->position();
        // A target at the origin gives 0.4 and 0.4, a window centred on 0.5.
        image->uvRect = WindowAt(at.x, at.z);
    }
}

} // namespace ui
