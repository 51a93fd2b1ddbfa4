#pragma once

#include <array>
#include <string_view>

namespace engine {

/// The graphics quality level, class-wide (it outlives scene changes). Level 2 is the default; the camera
/// effects use the full-screen filters above level 1.
class QualitySettings {
public:
    static constexpr std::array<std::string_view, 5> kNames = {"Very Low", "Low", "Medium", "High", "Very High"};
    static constexpr int kDefaultLevel = 2;

    /// Current level, 0 to kNames.size() - 1.
    static int GetQualityLevel();
    /// Sets the level; a level out of range is logged and clamped.
    static void SetQualityLevel(int level);
    static std::string_view name() { return kNames[size_t(GetQualityLevel())]; }
};

} // namespace engine
