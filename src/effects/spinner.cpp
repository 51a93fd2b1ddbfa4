#include "effects/spinner.h"

#include "platform/core/world.h"

#include <cmath>

namespace effects {

void Bobber::Start() {
    m_baseY = transform().localPosition.y;
}

void Bobber::Update() {
    const float phase = engine::Time::time() * 6.2831853f / period;
    transform().localPosition.y = m_baseY + amplitude * std::sin(phase);
}

} // namespace effects
