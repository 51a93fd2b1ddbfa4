/*
 * Derives the flash colour on demand from the game time elapsed since the last enable, pulsing
 * only the alpha.
 */
#include "platform/camera/color_flash.h"

#include "platform/core/world.h"

#include <cmath>
#include <numbers>

namespace engine {

void ColorFlash::OnEnable() {
    m_enabledAt = Time::time();
}

Vec4 ColorFlash::currentColor() const {
    const float phase = 2.0f * std::numbers::pi_v<float> * frequency * (Time::time() - m_enabledAt);
    const float low = glm::clamp(floor, 0.0f, 1.0f);
    // The cosine starts at 1, so the pulse runs from 1 down to low: alpha 0.35 with floor 0.3
    // bottoms out at 0.105.
    const float pulse = low + (1.0f - low) * (0.5f + 0.5f * std::cos(phase));
    return {color.x, color.y, color.z, color.w * pulse};
}

} // namespace engine
