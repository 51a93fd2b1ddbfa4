#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

#include <string>

namespace engine {

struct Material;

enum class FillMethod { None, Horizontal, Vertical, Radial };

/// A coloured rectangle or a named sprite filling its UI object's rect, optionally only partly filled.
class Image : public Component {
public:
    Vec4 color{1.0f};
    /// Name of the picture the renderer draws (a built-in shape such as "circle", "rounded", "star", or
    /// empty for a plain rectangle).
    std::string sprite;
    /// Drawing material ("default" when none); "gray" greys the image out. Not owned.
    Material* material = nullptr;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f; ///< 0 to 1, used with a fill method
    bool raycastTarget = true;
};

} // namespace engine
