/*
 * Keeps one process-wide quality level that is a valid index into kNames at all times, since
 * name() indexes the array unchecked.
 */
#include "platform/camera/quality_settings.h"

#include "platform/core/log.h"

#include <algorithm>
#include <string>

namespace engine {
namespace {
int g_level = QualitySettings::kDefaultLevel;
} // namespace

int QualitySettings::GetQualityLevel() {
    return g_level;
}

void QualitySettings::SetQualityLevel(int level) {
    const int top = int(kNames.size()) - 1;
    if (level < 0 || level > top) {
        // With five names top is 4, so 7 becomes 4 and -1 becomes 0.
        const int safe = std::clamp(level, 0, top);
        Log::Line("QualitySettings: level " + std::to_string(level) + " does not exist; using " + std::to_string(safe));
        level = safe;
    }
    g_level = level;
}

} // namespace engine
