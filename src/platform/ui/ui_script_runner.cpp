/*
 * Plays a parsed script against a world, called before each frame. BeforeFrame runs steps until
 * one has to let a frame pass, fails, or none is left. m_next is the current step and m_frame the
 * number of frames it has waited, from which a step spread over several frames knows its phase.
 * m_finger, m_from and m_pixelsPerUnit carry a touch from its first frame to its last. A failure
 * message, once set, makes every later call fail.
 */
#include "platform/ui/ui_script_runner.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_hit_test.h"
#include "platform/ui/ui_navigation.h"

#include <algorithm>
#include <filesystem>

namespace engine {
namespace {

constexpr int kFirstFinger = 1000; ///< above any real finger id SDL hands out in practice
// A drag covers an eighth of its way each frame.
constexpr int kDragFrames = 8;
// The most names a failure message lists before it is cut off with dots.
constexpr size_t kSeenListed = 12;

// Either the object's name or its enabled text has to match, whole and in the same case.
bool Shows(const GameObject& go, const std::string& name) {
    if (go.name == name) {
        return true;
    }
    const auto* text = go.GetComponent<Text>();
    return text && text->isActiveAndEnabled() && text->text == name;
}

// Looks down the tree, so a button is found by the label on its child. It stops at a nested
// control, whose label stands for that control and not for the one around it.
bool ShowsInside(const GameObject& go, const std::string& name) {
    if (Shows(go, name)) {
        return true;
    }
    for (const Transform* child : go.transform().children()) {
        const GameObject& c = child->gameObject();
        if (c.activeInHierarchy() && !IsUiControl(c) && ShowsInside(c, name)) {
            return true;
        }
    }
    return false;
}

// An inactive object hides its whole subtree. Parents come before children, so a visitor that
// keeps its last match ends with the deepest, latest one.
template <class Visit> void VisitVisible(GameObject& go, const Visit& visit) {
    if (!go.activeInHierarchy()) {
        return;
    }
    visit(go);
    for (Transform* child : go.transform().children()) {
        VisitVisible(child->gameObject(), visit);
    }
}

// The UI object on screen named `name` or showing it, the one drawn on top; controls only when asked. A
// control of the open screen wins over one behind it.
GameObject* FindOnScreen(World& world, const std::string& name, bool controlsOnly) {
    if (controlsOnly) {
        const auto open = UiNavigation::Of(world).Controls();
        // Walked from the back, since a list in tree order has the control drawn on top last.
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
            if (ShowsInside(**it, name)) {
                return *it;
            }
        }
    }
    // The fallback covers whole canvases, so a control behind a popup or on a canvas that is not
    // navigable is still found.
    GameObject* found = nullptr;
    for (Canvas* canvas : Canvas::All(world)) {
        VisitVisible(canvas->gameObject(), [&](GameObject& go) {
            if (!go.GetComponent<RectTransform>()) {
                return;
            }
            if (controlsOnly ? IsUiControl(go) && ShowsInside(go, name) : Shows(go, name)) {
                found = &go;
            }
        });
    }
    return found;
}

std::string ControlsOnScreen(World& world) {
    std::vector<std::string> names;
    for (Canvas* canvas : Canvas::All(world)) {
        VisitVisible(canvas->gameObject(), [&](GameObject& go) {
            if (IsUiControl(go)) {
                names.push_back("'" + go.name + "'");
            }
        });
    }
    if (names.empty()) {
        return "no control is on screen";
    }
    std::string list = "on screen: ";
    for (size_t i = 0; i < names.size() && i < kSeenListed; ++i) {
        list += (i ? ", " : "") + names[i];
    }
    return names.size() > kSeenListed ? list + ", ..." : list;
}

std::string NotOnScreen(World& world, const std::string& name) {
    return "nothing on screen is named or shows '" + name + "' (" + ControlsOnScreen(world) + ")";
}

// Undoes the scaling of the hit test: at 0.5 units per pixel, a centre at 100 units is pixel 200.
// Without a canvas, units count as pixels.
Vec2 CentrePixels(const GameObject& go) {
    const Canvas* canvas = go.GetComponentInParent<Canvas>();
    const float perPixel = canvas ? canvas->unitsPerPixel() : 1.0f;
    return go.GetComponent<RectTransform>()->WorldRect().center() / perPixel;
}

float PixelsPerUnit(const GameObject& go) {
    const Canvas* canvas = go.GetComponentInParent<Canvas>();
    return canvas ? 1.0f / canvas->unitsPerPixel() : 1.0f;
}

} // namespace

UiScriptRunner::UiScriptRunner(World& world, std::vector<ScriptStep> steps, UiScriptHooks hooks)
    : m_world(world), m_steps(std::move(steps)), m_hooks(std::move(hooks)) {}

UiScriptRunner::Status UiScriptRunner::BeforeFrame() {
    if (!m_failure.empty()) {
        return Status::Failed;
    }
    WorldScope scope(m_world);
    while (m_next < m_steps.size()) {
        const ScriptStep& step = m_steps[m_next];
        // Taken on a step's first frame only; wait and expect measure their time from it on the
        // later ones.
        if (m_frame == 0) {
            m_startedAt = m_world.realTime();
        }
        const Outcome outcome = Run(step);
        if (outcome == Outcome::Failed) {
            return Status::Failed;
        }
        if (outcome == Outcome::Waiting) {
            // The step stays current and is run again before the next frame, with m_frame one
            // higher.
            ++m_frame;
            return Status::Running;
        }
        ++m_next;
        m_frame = 0;
        // Outcome::Next goes straight on, so several met expectations pass before a single frame.
        // NextAfterFrame lets the world run a frame on the step's effect first.
        if (outcome == Outcome::NextAfterFrame) {
            return Status::Running;
        }
    }
    return Status::Done;
}

UiScriptRunner::Outcome UiScriptRunner::Run(const ScriptStep& step) {
    InputSystem& input = InputSystem::Of(m_world);
    switch (step.verb) {
    case ScriptVerb::Wait:
        // The slack absorbs rounding in the clock: a one second wait measured as 0.9999999999
        // still ends on this frame instead of the next.
        return m_world.realTime() + 1e-9 >= m_startedAt + double(step.seconds) ? Outcome::Next : Outcome::Waiting;
    case ScriptVerb::Tap:
        return Tap(step);
    case ScriptVerb::Drag:
        return Drag(step);
    case ScriptVerb::Key:
        // Down and up before the frame still reads as one frame held, like a quick real press; then one frame
        // released, so the same key next is a new press.
        if (m_frame == 0) {
            input.keyboard().SetKey(step.key, true);
            input.keyboard().SetKey(step.key, false);
            return Outcome::Waiting;
        }
        return Outcome::NextAfterFrame;
    case ScriptVerb::Type:
        if (!UiNavigation::Of(m_world).TypeText(step.name)) {
            return Fail(step, "no text field has the focus (tap one first)");
        }
        return Outcome::NextAfterFrame;
    case ScriptVerb::ExpectVisible:
    case ScriptVerb::ExpectHidden:
    case ScriptVerb::ExpectScene:
        return Expect(step);
    case ScriptVerb::Screenshot:
        return Screenshot(step);
    case ScriptVerb::Cheat:
        // Without its hook a cheat fails the run, while a screenshot without its hooks is only
        // skipped.
        if (!m_hooks.cheat) {
            return Fail(step, "this run takes no cheats");
        }
        if (const std::string error = m_hooks.cheat(step.name); !error.empty()) {
            return Fail(step, error);
        }
        return Outcome::NextAfterFrame;
    }
    // Reached only by a value that is none of the verbs above.
    return Outcome::Next;
}

UiScriptRunner::Outcome UiScriptRunner::Tap(const ScriptStep& step) {
    Touchscreen& touch = InputSystem::Of(m_world).touchscreen();
    // The finger lifts one frame after it went down, at the remembered point, because the control
    // may have moved or gone since.
    if (m_frame > 0) {
        touch.End(m_finger, m_from);
        return Outcome::Next;
    }
    GameObject* control = FindOnScreen(m_world, step.name, true);
    if (!control) {
        return Fail(step, NotOnScreen(m_world, step.name));
    }
    // The step's index keeps the ids of different steps apart: index 3 gives finger 1003.
    m_finger = kFirstFinger + int(m_next);
    m_from = CentrePixels(*control);
    // The same two calls a finger going down in the window makes.
    touch.Begin(m_finger, m_from);
    // Whatever lies on top at that point takes the press, which need not be the control found by
    // name.
    UiNavigation::Of(m_world).Press(m_from);
    return Outcome::Waiting;
}

UiScriptRunner::Outcome UiScriptRunner::Drag(const ScriptStep& step) {
    Touchscreen& touch = InputSystem::Of(m_world).touchscreen();
    if (m_frame == 0) {
        // Any object with a matching name or text will do as a start, not just a control.
        GameObject* target = FindOnScreen(m_world, step.name, false);
        if (!target) {
            return Fail(step, NotOnScreen(m_world, step.name));
        }
        m_finger = kFirstFinger + int(m_next);
        m_from = CentrePixels(*target);
        touch.Begin(m_finger, m_from);
        // A drag that starts on a button or a toggle therefore presses it as well.
        UiNavigation::Of(m_world).Press(m_from);
        // The scale is taken once: the drag may move the target itself.
        m_pixelsPerUnit = PixelsPerUnit(*target);
        return Outcome::Waiting;
    }
    // With a delta of 80 units at 2 pixels per unit, frame 1 is 20 pixels along and frame 8 the
    // full 160. The min holds frame 9, which lifts the finger, at that end point.
    const Vec2 offset = step.delta * m_pixelsPerUnit * (float(std::min(m_frame, kDragFrames)) / kDragFrames);
    if (m_frame <= kDragFrames) {
        touch.Move(m_finger, m_from + offset);
        return Outcome::Waiting;
    }
    touch.End(m_finger, m_from + offset);
    return Outcome::Next;
}

UiScriptRunner::Outcome UiScriptRunner::Expect(const ScriptStep& step) {
    std::string seen;
    if (step.verb == ScriptVerb::ExpectScene) {
        const std::string& scene = SceneManager::ActiveScene();
        if (scene == step.name) {
            return Outcome::Next;
        }
        seen = "the scene is '" + scene + "'";
    } else {
        GameObject* found = FindOnScreen(m_world, step.name, false);
        const bool wantVisible = step.verb == ScriptVerb::ExpectVisible;
        // For a hidden expectation, finding nothing is the success.
        if ((found != nullptr) == wantVisible) {
            return Outcome::Next;
        }
        seen = found ? "'" + found->name + "' is still on screen" : NotOnScreen(m_world, step.name);
    }
    // An unmet expectation is tested again before each frame until kExpectSeconds have passed,
    // which leaves time for screens and scenes to change. The 10 s in the message is plain text
    // and has to be changed along with the constant.
    if (m_world.realTime() >= m_startedAt + kExpectSeconds) {
        return Fail(step, "after 10 s " + seen);
    }
    return Outcome::Waiting;
}

UiScriptRunner::Outcome UiScriptRunner::Screenshot(const ScriptStep& step) {
    // Both hooks are needed. The step passes without them, so one script can run with or without a
    // window.
    if (!m_hooks.requestCapture || !m_hooks.writeCapture) {
        Log::Line(step.where + ": " + step.line + ": skipped, there is no window");
        return Outcome::Next;
    }
    if (m_frame == 0) {
        std::error_code error;
        // The overload with an error code does not throw, and a path that is not there yet simply
        // counts as not existing.
        const auto status = std::filesystem::status(step.name, error);
        // A folder of that name fails the step before a frame is spent on it; an existing regular
        // file passes this check.
        if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
            return Fail(step, "'" + step.name + "' exists and is not a file; nothing written");
        }
        // The capture is asked for before a frame and written after it, so the frame in between is
        // there to be captured.
        m_hooks.requestCapture();
        return Outcome::Waiting;
    }
    if (const std::string error = m_hooks.writeCapture(step.name); !error.empty()) {
        return Fail(step, error);
    }
    return Outcome::Next;
}

// The stored message is what BeforeFrame tests first, so a failed run cannot go on to later steps.
UiScriptRunner::Outcome UiScriptRunner::Fail(const ScriptStep& step, const std::string& seen) {
    m_failure = step.where + ": " + step.line + ": " + seen;
    return Outcome::Failed;
}

} // namespace engine
