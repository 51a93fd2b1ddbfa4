#pragma once

#include "platform/core/component.h"

namespace engine {
class MeshRenderer;
}

namespace effects {

/// A warm rim that fades in and out on its object's renderer while enabled: pickups that catch the eye.
/// The rim is the renderer's second material, a copy of its own, so only this object flashes.
class FlashRim : public engine::Component {
public:
    float time = 1.0f; ///< seconds of one half-pulse (dark to bright)
    engine::MeshRenderer* render = nullptr;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace effects
