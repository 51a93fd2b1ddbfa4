#pragma once

#include "platform/core/math.h"

namespace engine {

/// The colour flash and the vignette as the scene shaders apply them. Per pixel they are
/// `mix(c, flash, a) * v`, where the flash's cover `a` and the vignette's keep `v` depend only on where the
/// pixel is on screen. That is affine in the colour, so applying it to each colour before it blends (and
/// only its scaling, `(1 - a) * v`, to light that is added) gives the frame that laying it over the finished
/// scene gave, without a full-screen pass of its own.
struct ScreenTint {
    bool flash = false;    ///< the flash is on (its cover may still be 0 this frame)
    Vec4 flashColor{0.0f}; ///< graded rgb, alpha: cover this frame, 0 to 1
    float vignette = 0.0f; ///< 0: none, to 1
};

} // namespace engine
