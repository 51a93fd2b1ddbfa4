#pragma once

#include "platform/core/component.h"

#include <string>

namespace effects {

/// The frame-rate and quality readout in the lower left corner. It smooths the frame time every frame; F3
/// shows or hides it in every scene, and the window draws it while it shows.
class FPSDisplay : public engine::Component {
public:
    /// Shown in the window; one switch for the whole run, so it stays as set across scene changes.
    static inline bool shown = false;
    /// The display of the scene running now, or nullptr.
    static inline FPSDisplay* Instance = nullptr;

    float deltaTime = 0.0f; ///< smoothed frame time, seconds

    /// "Quality Setting:" followed by the level.
    static std::string QualityLine(int level);
    /// "16.7 ms (60 fps)" for a smoothed frame time in seconds.
    static std::string FrameLine(float deltaTime);
    /// Font size of both lines on a screen `height` pixels high.
    static int FontSize(int height) { return (2 * height) / 100; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

} // namespace effects
