/*
 * Maps SDL application and window events to a wanted pause state, or to nothing when they do not
 * concern it, and reports only changes. m_paused starts false, so a first shown event yields
 * nothing, and minimized followed by hidden yields a single true.
 */
#include "platform/render/app_pause.h"

#include <SDL2/SDL.h>

namespace engine {

namespace {

std::optional<bool> PauseOf(const SDL_Event& event) {
    switch (event.type) {
    case SDL_APP_WILLENTERBACKGROUND:
        return true;
    case SDL_APP_DIDENTERFOREGROUND:
        return false;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            return true;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            return false;
        default:
            return std::nullopt;
        }
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<bool> AppPause::Handle(const SDL_Event& event) {
    const std::optional<bool> pause = PauseOf(event);
    if (!pause || *pause == m_paused) {
        return std::nullopt;
    }
    m_paused = *pause;
    return pause;
}

} // namespace engine
