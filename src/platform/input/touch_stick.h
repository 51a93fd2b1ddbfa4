#pragma once

#include "platform/input/touch_control.h"

#include <string>

namespace engine {

/// The on-screen stick. A finger that lands in its rect drives two kit axes with its offset from the rect's
/// centre over `travel`, clamped to length 1: a finger 0.2 of the travel up reads 0.2 on "Vertical". The
/// game treats 0.35 of the travel as full deflection, so the travel is the knob's visible range. Releasing
/// the finger (or disabling the stick) returns both axes to 0.
class TouchStick : public TouchControl {
public:
    TouchStick() { rect = {{0.0f, 0.0f}, {260.0f, 260.0f}, {420.0f, 420.0f}}; }

    /// Distance from the centre to full travel, canvas units (> 0).
    float travel = 150.0f;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";

    /// The stick's value this frame, each component in [-1, 1], length at most 1.
    Vec2 value() const { return m_value; }
    /// Offset of the knob from the centre in canvas units, for drawing.
    Vec2 knobOffset() const { return m_value * travel; }

protected:
    void OnPress(Vec2 canvasPoint, Vec2 canvasSize) override;
    void OnDrag(Vec2 canvasPoint, Vec2 canvasSize) override;
    void OnRelease() override { m_value = Vec2(0.0f); }
    void Contribute(TouchKit& kit) const override;

private:
    Vec2 m_value{0.0f};
};

} // namespace engine
