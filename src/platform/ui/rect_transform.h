#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

/// A rectangle in canvas units: origin at the canvas's bottom left, y up.
struct UiRect {
    Vec2 min{0.0f};
    Vec2 size{0.0f};
    Vec2 max() const { return min + size; }
    Vec2 center() const { return min + size * 0.5f; }
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

/// Placement of a UI object inside its parent's rectangle, in canvas units: anchors are fractions of the
/// parent rect, the anchored position is the offset of the pivot from the anchor point, and the size delta
/// is the size beyond the anchors' span (the full size when both anchors coincide).
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};

    /// This rect inside a parent rect.
    UiRect RectIn(const UiRect& parent) const;
    /// This rect in its canvas: parents without a RectTransform end the chain at the canvas rect. The
    /// object's local position is added too, so code that places labels by local position (floating labels)
    /// and layouts agree.
    UiRect WorldRect() const;
};

} // namespace engine
