#pragma once

#include "platform/core/component.h"
#include "platform/input/canvas_rect.h"

#include <optional>

namespace engine {

class TouchKit;

/// Base of the on-screen controls (stick and buttons). It has its own rect on the touch canvas until the
/// UI tree exists; then the control will take its rect from the UI node of its object each frame and the
/// rest stays as it is. Registers with the world's touch kit while live.
class TouchControl : public Component {
public:
    /// Where the control sits and how big its touch area is, in canvas units.
    CanvasRect rect;

    /// The pointer holding the control, or none.
    std::optional<int> pointerId() const { return m_pointerId; }
    bool pressed() const { return m_pointerId.has_value(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

    /// A pointer captured the control, moved while holding it, or let it go; points are in canvas units.
    virtual void OnPress(Vec2 canvasPoint, Vec2 canvasSize) = 0;
    virtual void OnDrag(Vec2 canvasPoint, Vec2 canvasSize) = 0;
    virtual void OnRelease() = 0;
    /// Adds this control's values to the kit for this frame.
    virtual void Contribute(TouchKit& kit) const = 0;

private:
    friend class TouchKit;
    std::optional<int> m_pointerId;
};

} // namespace engine
