/*
 * Routes each frame's pointers to the registered controls and gathers their values. A pointer that
 * begins on a free control captures it through m_pointerId, and its later phases go to that
 * control until it ends or is canceled. Then controls and feeder devices offer their values, which
 * are latched for the frame. Controls are kept as plain pointers, so each must unregister before
 * it is destroyed.
 */
#include "platform/input/touch_kit.h"

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/input/touch_control.h"

#include <algorithm>
#include <cmath>

namespace engine {

TouchKit::TouchKit(const System& input) : m_input(input) {}

void TouchKit::SetReferenceHeight(float units) {
    // The negated comparison also rejects NaN, for which units > 0 is false.
    if (!(units > 0.0f) || !std::isfinite(units)) {
        Log::Line("TouchKit: reference height " + std::to_string(units) + " is not positive; keeping " +
                  std::to_string(m_referenceHeight));
        return;
    }
    m_referenceHeight = units;
}

Vec2 TouchKit::canvasSize() const {
    return {m_referenceHeight * m_input.world().EnsureSystem<ScreenSize>().aspect(), m_referenceHeight};
}

Vec2 TouchKit::ToCanvas(Vec2 pixels) const {
    // One factor serves both axes: with a reference height of 1000 and a screen 500 pixels high,
    // pixel (100, 250) becomes canvas point (200, 500).
    return pixels * (m_referenceHeight / float(m_input.world().EnsureSystem<ScreenSize>().height()));
}

void TouchKit::Register(TouchControl& control) {
    if (std::find(m_controls.begin(), m_controls.end(), &control) == m_controls.end()) {
        m_controls.push_back(&control);
    }
}

void TouchKit::Unregister(TouchControl& control) {
    // A held control is let go first, so it gets its OnRelease although no pointer ended.
    if (control.m_pointerId) {
        control.m_pointerId.reset();
        control.OnRelease();
    }
    std::erase(m_controls, &control);
}

TouchControl* TouchKit::HitTest(Vec2 canvasPoint) const {
    const Vec2 size = canvasSize();
    // Runs backwards so that the last registered of overlapping controls wins. One already held is
    // passed over, so a second finger can reach the control beneath it.
    for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it) {
        if (!(*it)->m_pointerId && (*it)->rect.Contains(canvasPoint, size)) {
            return *it;
        }
    }
    return nullptr;
}

TouchControl* TouchKit::Holder(int pointerId) const {
    for (TouchControl* c : m_controls) {
        if (c->m_pointerId == pointerId) {
            return c;
        }
    }
    return nullptr;
}

void TouchKit::Route(const std::vector<Pointer>& pointers, const std::vector<const InputDevice*>& feeders) {
    const Vec2 size = canvasSize();
    for (const Pointer& p : pointers) {
        const Vec2 point = ToCanvas(p.position);
        if (p.phase == PointerPhase::Began) {
            if (TouchControl* c = HitTest(point)) {
                c->m_pointerId = p.id;
                c->OnPress(point, size);
            }
            continue;
        }
        // Found by id alone, so a finger that slid out of the rect keeps its control.
        TouchControl* holder = Holder(p.id);
        if (!holder) {
            continue;
        }
        if (p.active()) {
            holder->OnDrag(point, size);
        } else {
            holder->m_pointerId.reset();
            holder->OnRelease();
        }
    }

    // Follows the routing so that a capture or release counts in this same frame.
    m_values.BeginFrame();
    for (const TouchControl* c : m_controls) {
        c->Contribute(*this);
    }
    for (const InputDevice* d : feeders) {
        m_values.Offer(*d);
    }
    m_values.Latch();
}

} // namespace engine
