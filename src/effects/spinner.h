#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace effects {

/// Bobs its object up and down around where it started: pickups waiting on the ground.
class Bobber : public engine::Component {
public:
    float amplitude = 0.1f; ///< world units
    float period = 1.6f;    ///< seconds

protected:
    void Start() override;
    void Update() override;

private:
    float m_baseY = 0.0f;
};

} // namespace effects
