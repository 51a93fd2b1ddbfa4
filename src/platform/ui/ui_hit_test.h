#pragma once

#include "platform/core/math.h"

namespace engine {

class Button;
class GameObject;
class World;

/// The interactable button under a screen point (pixels, origin at the bottom left), the one drawn last
/// winning: canvases in sort order, objects depth first in child order. nullptr when none is there.
Button* HitTestButton(Vec2 screenPixels);

/// As above in `world`, for any control a press acts on: an interactable button, a toggle or a text field.
GameObject* HitTestControl(World& world, Vec2 screenPixels);

/// True for an object a press or the keyboard focus acts on: live, with a rect, and an interactable button,
/// a toggle or a text field on it.
bool IsUiControl(const GameObject& go);

} // namespace engine
