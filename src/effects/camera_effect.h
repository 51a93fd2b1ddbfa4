#pragma once

#include "platform/core/component.h"

namespace engine {
class CameraShake;
class ColorFlash;
class RadialBlur;
} // namespace engine

namespace effects {

/// The match camera's effects: a kick when the local player kills, a shake when it dies, and the rage
/// filters while it rages. Filters and the image-enhancement effect follow the graphics quality level.
class CameraEffect : public engine::Component {
public:
    static inline CameraEffect* Instance = nullptr;

    engine::CameraShake* shake = nullptr;
    engine::RadialBlur* blur = nullptr;  ///< may be empty
    engine::ColorFlash* flash = nullptr; ///< may be empty

    void ShakeOnce();
    void Shake();
    void Rage(bool on);

protected:
    void Awake() override;
    void OnDestroy() override;
    void Start() override;

private:
    engine::Routine Warmup();
    void SetFilters(bool on);
};

} // namespace effects
