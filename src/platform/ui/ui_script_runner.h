#pragma once

#include "platform/ui/ui_script.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class World;

/// What a script needs from the window; both empty in a headless run, where `screenshot` steps are skipped.
struct UiScriptHooks {
    /// Asks for the picture of the next frame drawn.
    std::function<void()> requestCapture;
    /// Writes that picture to a PNG file; returns what went wrong, empty when written.
    std::function<std::string(const std::string& file)> writeCapture;
    /// Runs a cheat command in the game (picture scripts stage their moments with these); returns what went
    /// wrong, empty when done. None: every cheat step fails.
    std::function<std::string(const std::string& command)> cheat;
};

/// Plays a parsed UI script into a world through the player's own input paths: taps and drags are finger
/// touches routed by the UI tree, keys go through the keyboard device, typed text through the text input.
/// Call `BeforeFrame` before each frame of the world until it stops returning Running.
class UiScriptRunner {
public:
    enum class Status { Running, Done, Failed };

    /// How long an `expect` waits for its condition, in unscaled game seconds (a paused match still counts).
    static constexpr double kExpectSeconds = 10.0;

    UiScriptRunner(World& world, std::vector<ScriptStep> steps, UiScriptHooks hooks = {});

    /// Runs the steps that are due now; a step that lasts frames resumes at the next call.
    Status BeforeFrame();
    /// "file:line: step: what was seen" once Failed.
    const std::string& failure() const { return m_failure; }

private:
    enum class Outcome { Next, NextAfterFrame, Waiting, Failed };

    Outcome Run(const ScriptStep& step);
    Outcome Tap(const ScriptStep& step);
    Outcome Drag(const ScriptStep& step);
    Outcome Expect(const ScriptStep& step);
    Outcome Screenshot(const ScriptStep& step);
    Outcome Fail(const ScriptStep& step, const std::string& seen);

    World& m_world;
    std::vector<ScriptStep> m_steps;
    UiScriptHooks m_hooks;
    size_t m_next = 0;
    // The running step's progress: frames since it started, when it started, the finger and where it went down.
    int m_frame = 0;
    double m_startedAt = 0.0;
    int m_finger = 0;
    Vec2 m_from{0.0f};
    float m_pixelsPerUnit = 1.0f;
    std::string m_failure;
};

} // namespace engine
