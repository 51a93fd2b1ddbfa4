#pragma once

struct ImDrawList;

namespace engine {

class TouchKit;
class World;

/// Draws the live on-screen stick and buttons of the touch-controls kit where their own canvas rects put
/// them: a ring with its knob, a disc with the button's symbol ("Fire1" a blade, "Fire2" a roll arrow);
/// brighter while held. Walks the world's objects, so it costs a scene walk per frame.
void DrawTouchControls(ImDrawList& list, const TouchKit& kit, const World& world);

} // namespace engine
