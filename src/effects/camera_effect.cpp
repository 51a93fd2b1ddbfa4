#include "effects/camera_effect.h"

#include "platform/camera/camera_shake.h"
#include "platform/camera/color_flash.h"
#include "platform/camera/image_enhancement.h"
#include "platform/camera/quality_settings.h"
#include "platform/camera/radial_blur.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace effects {

// The instance goes with its scene, so no caller ever reaches a destroyed one.
void CameraEffect::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

void CameraEffect::Awake() {
    Instance = this;
}

void CameraEffect::Start() {
    StartRoutine("Warmup", Warmup());
}

void CameraEffect::SetFilters(bool on) {
    if (blur) {
        blur->SetEnabled(on);
    }
    if (flash) {
        flash->SetEnabled(on);
    }
}

// Capable devices run both filters for the first frame, so their first use in a fight costs nothing;
// weak devices lose the enhancement effect and never show the filters.
engine::Routine CameraEffect::Warmup() {
    const int quality = engine::QualitySettings::GetQualityLevel();
    if (quality <= 1) {
        if (auto* enhancement = GetComponent<engine::ImageEnhancement>()) {
            enhancement->SetEnabled(false);
        }
    }
    SetFilters(quality > 1);
    co_await engine::NextFrame();
    if (engine::QualitySettings::GetQualityLevel() > 1) {
        SetFilters(false);
    }
}

void CameraEffect::ShakeOnce() {
    if (!shake) {
        return;
    }
    engine::ShakeParams p;
    p.shakeType = engine::ShakeType::CameraMatrix;
    p.numberOfShakes = 1;
    p.shakeAmount = engine::Vec3(0.4f);
    p.rotationAmount = engine::Vec3(1.0f);
    p.distance = 0.1f;
    p.speed = 50.0f;
    p.decay = 0.05f;
    p.uiShakeModifier = 1.0f;
    p.multiplyByTimeScale = true;
    shake->Shake(p);
}

void CameraEffect::Shake() {
    if (shake) {
        shake->Shake();
    }
}

void CameraEffect::Rage(bool on) {
    if (engine::QualitySettings::GetQualityLevel() < 2) {
        return;
    }
    SetFilters(on);
}

} // namespace effects
