#pragma once

#include "platform/core/math.h"

namespace engine {

enum class PointerPhase { Began, Moved, Stationary, Ended, Canceled };

/// A finger on the touchscreen or the mouse with its left button held, as seen in one frame. Positions
/// are screen pixels with the origin at the bottom left.
struct Pointer {
    /// Finger id from the touchscreen (0 and up), or kMousePointerId.
    int id = 0;
    Vec2 position{0.0f};
    PointerPhase phase = PointerPhase::Began;

    bool active() const { return phase != PointerPhase::Ended && phase != PointerPhase::Canceled; }
};

inline constexpr int kMousePointerId = -1;

} // namespace engine
