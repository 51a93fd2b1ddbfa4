#pragma once

#include "platform/core/math.h"

namespace engine {

class Button;

/// The interactable button under a screen point (pixels, origin at the bottom left), the one drawn last
/// winning: canvases in sort order, objects depth first in child order. nullptr when none is there.
Button* HitTestButton(Vec2 screenPixels);

} // namespace engine
