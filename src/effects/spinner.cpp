/*
 * Moves an object along a sine around the local height stored at start, leaving x and z alone.
 */
#include "effects/spinner.h"

#include "platform/core/world.h"

#include <cmath>

namespace effects {

void Bobber::Start() {
    m_baseY = transform().localPosition().y;
}

void Bobber::Update() {
    if (!world().drawn()) {
        StopUpdates();
        return;
    }
    // With a period of 1.6, time 0.4 is a quarter turn, the highest point.
    const float phase = engine::Time::time() * 6.2831853f / period;
    engine::Vec3 p = transform().localPosition();
    p.y = m_baseY + amplitude * std::sin(phase);
    transform().SetLocalPosition(p);
}

} // namespace effects
