#pragma once

#include "platform/core/math.h"

struct ImDrawList;
struct ImFont;

namespace engine {

struct Material;

/// A UI colour as it is drawn: the element's colour times its material's, greyed when the material
/// desaturates ("gray", "grayText"). Components 0 to 1; a null material is the default one.
Vec4 UiDrawColor(Vec4 color, const Material* material);

/// Draws every live canvas of the current world into `list`, lowest sort order first, each canvas depth
/// first in child order (so later siblings cover earlier ones, as hit testing expects). Canvas units become
/// screen pixels through the canvas's scaler; y is flipped for the draw list (origin top left).
///
/// What each component looks like: `Image` its sprite ("" a rounded rectangle, "circle" a disc, "bar_fill"
/// a rounded bar, other names a rounded rectangle with a small symbol), cut by its fill method; `Bar` without a
/// fill image a dark track with its `displayValue()` filled in the colour of the Image on its object (a bar
/// with one is its images); `Toggle` a check box;
/// `Selector` its option between arrows; `InputField` a field with its text; `Text` aligned in its rect, with
/// its `Shadow` behind. A non-interactable `Button` draws its images dimmed. `font` may be null (no texts).
void DrawUiTree(ImDrawList& list, ImFont* font);

} // namespace engine
