#include "frontend/quality_options.h"

#include "platform/camera/quality_settings.h"
#include "platform/core/log.h"
#include "platform/services/device.h"

#include <string>

namespace frontend {

int QualityOptions::LevelFor(int cores, int memoryMb, int frequencyMhz) {
    if (cores >= 8 && memoryMb >= 4800 && frequencyMhz >= 2100) {
        return 3;
    }
    if (cores >= 4 && memoryMb >= 3800 && frequencyMhz >= 2100) {
        return 2;
    }
    return 1;
}

int QualityOptions::FrameRateFor(int level) {
    return level < 4 ? 30 : 60;
}

void QualityOptions::Awake() {
    using engine::Device;
    const int level =
        forcedLevel >= 0 ? forcedLevel
                         : LevelFor(Device::ProcessorCount(), Device::SystemMemorySize(), Device::ProcessorFrequency());
    engine::QualitySettings::SetQualityLevel(level);
    const int inForce = engine::QualitySettings::GetQualityLevel();
    engine::Log::Line("Quality Setting: " + std::to_string(inForce));
    Device::SetTargetFrameRate(FrameRateFor(inForce));
}

} // namespace frontend
