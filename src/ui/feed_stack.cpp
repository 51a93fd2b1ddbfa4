/*
 * Lays out the active children in a downward column each frame, last child first, at 0, -62, -124
 * with the default spacing.
 */
#include "ui/feed_stack.h"

#include "platform/core/game_object.h"

namespace ui {

void FeedStack::LateUpdate() {
    const auto& children = transform().children();
    float y = 0.0f;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (!(*it)->gameObject().activeSelf()) {
            // A hidden child takes no slot, so it leaves no gap.
            continue;
        }
        (*it)->SetLocalPosition(engine::Vec3(0.0f, y, 0.0f));
        y -= spacing;
    }
}

} // namespace ui
