#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

/// Screen filter that smears the picture outward from a centre (the rage look). On while enabled; the
/// renderer draws it after the scene and headless runs only keep the state.
class RadialBlur : public Component {
public:
    /// Blur strength, 0 (none) to 1.
    float strength = 0.35f;
    /// Centre of the blur in viewport coordinates (0 to 1, origin at the bottom left).
    Vec2 center{0.5f, 0.5f};
    /// Taps along each ray, 2 to 16; more is smoother and costs more.
    int samples = 8;
};

} // namespace engine
