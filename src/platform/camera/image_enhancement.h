#pragma once

#include "platform/core/component.h"

namespace engine {

/// The camera's picture-improving pass (sharpen, contrast, saturation, vignette), for capable devices.
/// On while enabled; the renderer applies it last.
class ImageEnhancement : public Component {
public:
    /// Unsharp-mask strength, 0 to 1.
    float sharpness = 0.4f;
    /// Contrast multiplier around mid grey, 1 leaves it.
    float contrast = 1.08f;
    /// Saturation multiplier, 1 leaves it.
    float saturation = 1.15f;
    /// Darkening toward the corners, 0 to 1.
    float vignette = 0.2f;
};

} // namespace engine
