#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

#include <string>

namespace engine {

struct Material;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// A text on a UI object, drawn inside its rect.
class Text : public Component {
public:
    std::string text;
    int fontSize = 32; ///< canvas units
    Vec4 color{1.0f};
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    /// Drawing material ("default" when none); "grayText" greys the text out. Not owned.
    Material* material = nullptr;
};

/// A drop shadow behind the text on the same object.
class Shadow : public Component {
public:
    Vec4 effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vec2 effectDistance{2.0f, -2.0f}; ///< canvas units
};

} // namespace engine
