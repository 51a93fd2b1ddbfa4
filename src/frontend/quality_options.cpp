/*
 * Rates the device by cores, memory and clock speed, then settles one quality level from the
 * command line, the stored setting or that rating. Both the start and the settings' choice go
 * through one helper that sets the level and its matching frame rate together.
 */
#include "frontend/quality_options.h"

#include "frontend/profile.h"
#include "platform/camera/quality_settings.h"
#include "platform/core/log.h"
#include "platform/services/device.h"

#include <string>

namespace frontend {

int QualityOptions::LevelFor(int cores, int memoryMb, int frequencyMhz) {
    // All three limits must hold: 8 cores at 2400 MHz with 4000 MB miss the 4800 MB limit and fall
    // to level 2.
    if (cores >= 8 && memoryMb >= 4800 && frequencyMhz >= 2100) {
        return 3;
    }
    if (cores >= 4 && memoryMb >= 3800 && frequencyMhz >= 2100) {
        return 2;
    }
    return 1;
}

int QualityOptions::FrameRateFor(int level) {
    // The device rating stops at 3, so 60 takes a forced or stored level of 4 or more.
    return level < 4 ? 30 : 60;
}

int QualityOptions::StartLevel(int forced, bool stored, int storedLevel, int deviceLevel) {
    if (forced >= 0) {
        return forced;
    }
    return stored ? storedLevel : deviceLevel;
}

namespace {

void Apply(int level) {
    engine::QualitySettings::SetQualityLevel(level);
    // Read back so that the log and the frame rate follow the level the engine reports, not the
    // one requested.
    const int inForce = engine::QualitySettings::GetQualityLevel();
    engine::Log::Line("Quality Setting: " + std::to_string(inForce));
    engine::Device::SetTargetFrameRate(QualityOptions::FrameRateFor(inForce));
}

} // namespace

void QualityOptions::Awake() {
    using engine::Device;
    Apply(StartLevel(forcedLevel, Profile::HasSetting("quality"), Profile::GetSetting("quality"),
                     LevelFor(Device::ProcessorCount(), Device::SystemMemorySize(), Device::ProcessorFrequency())));
}

void QualityOptions::Choose(int level) {
    Profile::SetSetting("quality", level);
    Apply(level);
}

} // namespace frontend
