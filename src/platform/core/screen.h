#pragma once

namespace engine {

/// Size of the game's screen in pixels. Headless runs keep a phone-like 1280 x 720 unless told otherwise;
/// the window sets the real size every frame.
class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
    static float aspect() { return float(width()) / float(height()); }
};

} // namespace engine
