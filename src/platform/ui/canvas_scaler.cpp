#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::ScaleFactor(Vec2 screen) const {
    // Blend the width and height ratios in log space, so a match of 0.5 treats both axes alike.
    const float w = std::log2(std::max(screen.x, 1.0f) / std::max(referenceResolution.x, 1.0f));
    const float h = std::log2(std::max(screen.y, 1.0f) / std::max(referenceResolution.y, 1.0f));
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::pow(2.0f, w + (h - w) * m);
}

} // namespace engine
