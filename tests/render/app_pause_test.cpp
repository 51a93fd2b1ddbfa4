#include "platform/render/app_pause.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace engine {
namespace {

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event AppEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// A stream of window events as a player makes them, and the pause changes the world must hear.
TEST(AppPause, MinimizeAndBackgroundPauseOnceWhileFocusAloneDoesNot) {
    const std::vector<SDL_Event> events = {
        WindowEvent(SDL_WINDOWEVENT_SHOWN),        // the first frame: already running, no change
        WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST),   // a click in another window
        WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), //
        WindowEvent(SDL_WINDOWEVENT_MINIMIZED),    // pause
        WindowEvent(SDL_WINDOWEVENT_HIDDEN),       // still paused: no second call
        WindowEvent(SDL_WINDOWEVENT_RESTORED),     // resume
        AppEvent(SDL_APP_WILLENTERBACKGROUND),     // pause
        AppEvent(SDL_APP_DIDENTERFOREGROUND),      // resume
        AppEvent(SDL_KEYDOWN),                     //
    };
    const std::vector<std::optional<bool>> expected = {
        std::nullopt, std::nullopt, std::nullopt, true, std::nullopt, false, true, false, std::nullopt};
    AppPause pause;
    std::vector<std::optional<bool>> got;
    for (const SDL_Event& e : events) {
        got.push_back(pause.Handle(e));
    }
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(pause.paused());
}

} // namespace
} // namespace engine
