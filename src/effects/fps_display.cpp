/*
 * Keeps a smoothed frame time for the scene's readout, toggles the readout on F3 and formats its
 * two lines of text. Each update moves the average a tenth of the way to the newest frame time.
 */
#include "effects/fps_display.h"

#include "platform/core/world.h"
#include "platform/input/input.h"

#include <cstdio>

namespace effects {

std::string FPSDisplay::QualityLine(int level) {
    return "Quality Setting:" + std::to_string(level);
}

std::string FPSDisplay::FrameLine(float deltaTime) {
    char line[64];
    // 0.02 seconds gives "20.0 ms (50 fps)"; a zero time prints 0 fps instead of dividing by zero.
    std::snprintf(line, sizeof line, "%.1f ms (%.0f fps)", double(deltaTime) * 1000.0,
                  deltaTime > 0.0f ? 1.0 / double(deltaTime) : 0.0);
    return line;
}

void FPSDisplay::Awake() {
    Instance = this;
}

void FPSDisplay::OnDestroy() {
    // Another display may already have taken the slot, so only its current holder clears it.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void FPSDisplay::Update() {
    // Unscaled: a paused match still draws frames, and its readout should say how fast.
    deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f;
    if (engine::Input::GetKeyDown(engine::Key::F3)) {
        shown = !shown;
    }
}

} // namespace effects
