#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

#include <vector>

namespace engine {

/// One flat shape of the map picture, in world units on the ground plane.
struct MiniMapShape {
    Vec2 center{0.0f}; ///< x and z
    Vec2 size{1.0f};   ///< extents along the shape's own x and z
    float yaw = 0.0f;  ///< degrees about the up axis
    Vec4 color{1.0f};
};

/// The minimap widget: a picture of the map seen from above, square, `worldSize` world units a side and
/// centred on the world origin, and the target it follows (set by the message "SetTarget" with a
/// `Transform*`). A `RawImage` shows a window of the picture.
class MiniMap : public Component {
public:
    float worldSize = 200.0f;
    Vec4 background{0.2f, 0.32f, 0.2f, 1.0f};
    std::vector<MiniMapShape> shapes; ///< drawn in order: ground first, then what stands on it
    Ref<Transform> target;            ///< none once its object is gone

    /// Texture coordinates (0 to 1 across the picture, v along world z) of a world point.
    Vec2 TextureCoord(Vec3 world) const { return {world.x / worldSize + 0.5f, world.z / worldSize + 0.5f}; }

    bool OnMessage(std::string_view name, const std::any& argument) override;
};

/// An image showing a rectangle of a picture: `uvRect` (x, y, width, height) in texture coordinates of
/// `texture`, stretched over the element's rect.
class RawImage : public Component {
public:
    const MiniMap* texture = nullptr; ///< not owned; the map picture this window shows
    Vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    Vec4 color{1.0f};
};

} // namespace engine
