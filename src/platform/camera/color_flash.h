#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

/// Screen filter that pulses a colour over the picture (the rage glow). On while enabled; the renderer
/// blends currentColor() over the frame.
class ColorFlash : public Component {
public:
    /// Colour at the top of a pulse; alpha is the strongest cover, 0 to 1.
    Vec4 color{1.0f, 0.15f, 0.05f, 0.35f};
    /// Pulses per second (0: steady).
    float frequency = 1.5f;
    /// Share of the alpha kept at the bottom of a pulse, 0 to 1.
    float floor = 0.3f;

    /// The colour to blend now: full at the moment it is enabled, then pulsing on game time.
    Vec4 currentColor() const;

protected:
    void OnEnable() override;

private:
    float m_enabledAt = 0.0f;
};

} // namespace engine
