/*
 * Opens an SDL window with an OpenGL context and owns both until destruction. Open acquires the
 * video subsystem, the window and the context in that order, and a failure after SDL_Init releases
 * what it holds so far. The destructor releases all three in reverse.
 */
#include "platform/render/window.h"

#include "platform/core/log.h"
#include "platform/render/gl.h"

#include <SDL2/SDL.h>

namespace engine {

std::unique_ptr<Window> Window::Open(const WindowDef& def, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // With no display SDL falls back to drivers that draw nowhere; only take them when asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver();
    // Null when the variable is unset, hence the test before the comparison. Asking for
    // "offscreen" and getting it goes on; getting it unasked is an error.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        error = "no display to open a window on";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // These attributes must be set before the window is created, since SDL picks its pixel format
    // from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    int width = def.settings.width, height = def.settings.height;
    if (def.settings.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Created at the desktop's size from the start: a software GL context keeps the size its buffers
        // were made with when the window grows to fullscreen after it was created.
        SDL_DisplayMode desktop;
        // If the query fails, the configured size stays in use.
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
            width = desktop.w;
            height = desktop.h;
        }
    }
    SDL_Window* window =
        SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window) {
        // Read before the cleanup, whose own SDL calls could replace the message.
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Applies to the current context, which SDL_GL_CreateContext has just set; glGetString below
    // needs one too.
    SDL_GL_SetSwapInterval(def.vsync ? 1 : 0);
    Log::Line(std::string("window: ") + driver + ", OpenGL " + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
              " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    // The constructor is private, so std::make_unique can't reach it.
    return std::unique_ptr<Window>(new Window(window, context));
}

Window::~Window() {
    SDL_GL_DeleteContext(m_context);
    SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Asked from SDL on each call, so a resize shows up at once.
int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return h;
}

void Window::Swap() {
    SDL_GL_SwapWindow(m_window);
}

} // namespace engine
