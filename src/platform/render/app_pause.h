#pragma once

#include <optional>

union SDL_Event;

namespace engine {

/// Turns the window's events into the application's pause: minimized, hidden or sent to the background it
/// pauses; restored, shown or back in the foreground it resumes. Losing focus alone is no pause on a desktop:
/// two windows of one machine play side by side, and a click in one must not pull the other out of its room.
class AppPause {
public:
    /// The new pause state when this event changes it, else nothing (repeats of the same state are dropped).
    std::optional<bool> Handle(const SDL_Event& event);
    bool paused() const { return m_paused; }

private:
    bool m_paused = false;
};

} // namespace engine
