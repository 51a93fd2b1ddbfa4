/*
 * Turns anchors, pivot and size into a rectangle, starting from the canvas and working down
 * through the parents. Nothing is cached: WorldRect recomputes the chain of parent rects at each
 * call.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"

namespace engine {

UiRect RectTransform::RectIn(const UiRect& parent) const {
    const Vec2 a0 = parent.min + parent.size * anchorMin;
    const Vec2 a1 = parent.min + parent.size * anchorMax;
    const Vec2 size = (a1 - a0) + sizeDelta;
    // Along one axis, a parent 200 wide at 0 with both anchors and the pivot at 0.5, position 10
    // and size delta 100: the anchor point is 100, the pivot lands on 110 and min is 60.
    const Vec2 anchorPoint = a0 + (a1 - a0) * pivot;
    const Vec2 pivotPoint = anchorPoint + anchoredPosition;
    return UiRect{pivotPoint - size * pivot, size};
}

UiRect RectTransform::WorldRect() const {
    const Transform* parent = transform().parent();
    UiRect parentRect;
    if (parent) {
        if (const auto* prt = parent->gameObject().GetComponent<RectTransform>()) {
            parentRect = prt->WorldRect();
        } else if (const auto* canvas = parent->gameObject().GetComponentInParent<Canvas>()) {
            parentRect = canvas->rect();
        }
    }
    // A root that is itself the canvas takes the canvas's rect as it stands, whatever its own
    // anchors say.
    if (!parent) {
        if (const auto* canvas = GetComponent<Canvas>()) {
            return canvas->rect();
        }
    }
    UiRect r = RectIn(parentRect);
    const Vec3 local = transform().localPosition();
    r.min += Vec2(local.x, local.y);
    return r;
}

} // namespace engine
