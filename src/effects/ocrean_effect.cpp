/*
 * Shows one of two sea objects according to the quality level read at awake; a later level change
 * swaps nothing here.
 */
#include "effects/ocrean_effect.h"

#include "platform/camera/quality_settings.h"
#include "platform/core/game_object.h"

namespace effects {

void OcreanEffect::Awake() {
    const bool dynamic = engine::QualitySettings::GetQualityLevel() >= kDynamicQuality;
    if (staticOcean) {
        staticOcean->SetActive(!dynamic);
    }
    if (dynamicOcean) {
        dynamicOcean->SetActive(dynamic);
    }
}

} // namespace effects
