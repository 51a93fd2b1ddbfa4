#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {
class Animator;
class Transform;
} // namespace engine

namespace fighter {

/// Poses a procedural hero model from its animator: walk and run cycles blended by the pace, the throw and
/// the pick on the upper-body layer, the roll and the four deaths on the base layer. Posing is only done
/// where someone looks at the model (`posing` is switched on by the window); headless runs skip it, and the
/// animator's events and hooks are the same either way.
class HeroRig : public engine::Component {
public:
    engine::Animator* animator = nullptr;
    engine::Transform* hips = nullptr;
    engine::Transform* torso = nullptr;
    engine::Transform* head = nullptr;
    engine::Transform* armL = nullptr;
    engine::Transform* armR = nullptr;
    engine::Transform* legL = nullptr;
    engine::Transform* legR = nullptr;
    float hipsHeight = 0.9f;

    /// Set by the windowed game; off in headless runs.
    static inline bool posing = false;

    /// How fast the legs go, 0 standing to 1 at a full run: the animator's "Speed" where its controller has
    /// one, else read from its Run state.
    float Pace() const;

protected:
    void LateUpdate() override;

private:
    float m_cycle = 0.0f; ///< walk cycle phase, radians
};

} // namespace fighter
