#pragma once

#include "platform/core/math.h"

#include <cmath>

namespace engine {

/// A rectangle on the touch canvas, in canvas units. The canvas is `referenceHeight` units high and as wide
/// as the screen's aspect makes it, origin at the bottom left; the rect's centre sits at `anchor` (0 to 1
/// across the canvas) plus `position`, so a stick anchored at (0, 0) stays in the bottom-left corner on
/// every aspect ratio.
struct CanvasRect {
    Vec2 anchor{0.0f, 0.0f};
    Vec2 position{0.0f, 0.0f};
    Vec2 size{100.0f, 100.0f};

    Vec2 Center(Vec2 canvasSize) const { return anchor * canvasSize + position; }
    bool Contains(Vec2 point, Vec2 canvasSize) const {
        const Vec2 d = point - Center(canvasSize);
        return std::abs(d.x) <= size.x * 0.5f && std::abs(d.y) <= size.y * 0.5f;
    }
};

} // namespace engine
