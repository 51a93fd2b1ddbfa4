#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

/// Scales a canvas with the screen: the canvas keeps the reference resolution's proportions, matched
/// between width (0) and height (1) by `matchWidthOrHeight`.
class CanvasScaler : public Component {
public:
    Vec2 referenceResolution{1920.0f, 1080.0f};
    float matchWidthOrHeight = 0.5f;

    /// Screen pixels per canvas unit for a screen size.
    float ScaleFactor(Vec2 screen) const;
};

} // namespace engine
