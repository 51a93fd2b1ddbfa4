#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace effects {

/// Turns its object at a constant rate about a local axis: flying weapons, pickups on display.
class Spinner : public engine::Component {
public:
    engine::Vec3 axis{0.0f, 1.0f, 0.0f};
    float degreesPerSecond = 90.0f;

protected:
    void Update() override;
};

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
