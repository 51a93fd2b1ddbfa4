#pragma once

#include "platform/graphics/window_settings.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

struct WindowDef {
    std::string title = "Arena";
    WindowSettings settings; ///< size and fullscreen
    bool resizable = true;
    /// Wait for the display's refresh on swap; off measures the real cost of a frame.
    bool vsync = false;
};

/// The game's window with an OpenGL 3.3 core context current on the calling (main) thread. One per process.
class Window {
public:
    /// Starts SDL video and opens the window. Returns nullptr with `error` set when there is no display or
    /// no GL 3.3 core context can be made; SDL is shut down again then.
    static std::unique_ptr<Window> Open(const WindowDef& def, std::string& error);

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    SDL_Window* handle() const { return m_window; }
    /// Size of the GL framebuffer in pixels (may differ from the window size on high-density screens).
    int drawableWidth() const;
    int drawableHeight() const;
    void Swap();

private:
    Window(SDL_Window* window, void* context) : m_window(window), m_context(context) {}
    SDL_Window* m_window;
    void* m_context;
};

} // namespace engine
