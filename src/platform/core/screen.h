#pragma once

#include "platform/core/frame.h"

namespace engine {

/// Size of one world's screen in pixels, a system every world has. Headless runs keep a phone-like
/// 1280 x 720 unless told otherwise; the window sets the real size every frame.
class ScreenSize : public System {
public:
    int width() const { return m_width; }
    int height() const { return m_height; }
    /// Sizes below one pixel are taken as one.
    void SetSize(int width, int height);
    float aspect() const { return float(m_width) / float(m_height); }

private:
    int m_width = 1280;
    int m_height = 720;
};

/// The current world's screen, as the game code reads it.
class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
    static float aspect();
};

} // namespace engine
