#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {
class MiniMap;
class RawImage;
} // namespace engine

namespace ui {

/// The match screen's minimap window: every frame it moves the window of the map picture onto the fighter
/// the minimap follows, a fifth of the picture wide. Without a target the window stays where it is.
class MinimapRect : public engine::Component {
public:
    engine::MiniMap* map = nullptr;
    engine::RawImage* image = nullptr;

    /// The window onto a picture 200 world units wide centred on the origin, for a target at x, z.
    static engine::Vec4 WindowAt(float x, float z) { return {x / 200.0f + 0.4f, z / 200.0f + 0.4f, 0.2f, 0.2f}; }

protected:
    void Update() override;
};

} // namespace ui
