/*
 * Keeps the finger's last offset from the rect's centre as a vector of length at most 1, which the
 * kit reads as two axis values.
 */
#include "platform/input/touch_stick.h"

#include "platform/core/log.h"
#include "platform/input/touch_kit.h"

namespace engine {

void TouchStick::OnPress(Vec2 canvasPoint, Vec2 canvasSize) {
    OnDrag(canvasPoint, canvasSize);
}

void TouchStick::OnDrag(Vec2 canvasPoint, Vec2 canvasSize) {
    // Written as a negated test so that a NaN travel is refused too.
    if (!(travel > 0.0f)) {
        Log::Line("TouchStick: travel " + std::to_string(travel) + " is not positive; the stick reads 0");
        m_value = Vec2(0.0f);
        return;
    }
    Vec2 v = (canvasPoint - rect.Center(canvasSize)) / travel;
    const float length = glm::length(v);
    if (length > 1.0f) {
        v /= length;
    }
    m_value = v;
}

void TouchStick::Contribute(TouchKit& kit) const {
    kit.OfferAxis(horizontalAxisName, m_value.x);
    kit.OfferAxis(verticalAxisName, m_value.y);
}

} // namespace engine
