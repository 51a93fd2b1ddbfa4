/*
 * Plays the state graph of an AnimatorController, layer by layer. The setters write m_values, and
 * Tick reads them when it works out speeds and tests transitions. Play, CrossFade and
 * TryTransition all change state through Enter, which only records the change; the OnStateEnter
 * hooks run later, from FlushEnters inside Tick. Hooks and event receivers may change the state,
 * swap the controller or disable the animator, so after such calls the code compares the
 * controller and the layer's serial before it goes on.
 */
#include "platform/anim/animator.h"

#include "platform/anim/animation.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/same_name.h"
#include "platform/core/world.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A hook that keeps re-entering states would otherwise spin inside one frame.
constexpr int kMaxEntriesPerTick = 8;

const char* TypeName(ParameterType type) {
    switch (type) {
    case ParameterType::Bool:
        return "bool";
    case ParameterType::Float:
        return "float";
    case ParameterType::Int:
        return "int";
    case ParameterType::Trigger:
        return "trigger";
    }
    return "?";
}

// One event due in the current step. `at` counts passes of the state, so 2.25 is a quarter into
// the third; `name` points into the controller's data and is valid only as long as that lives.
struct Occurrence {
    float at;
    const std::string* name;
};

} // namespace

Animator::Animator(std::string controllerName) : m_controllerName(std::move(controllerName)) {}

void Animator::RegisterBehaviour(std::string name, StateBehaviourFactory factory) {
    StateBehaviours::Register(std::move(name), std::move(factory));
}

// A controller set before Awake takes precedence over the name.
void Animator::Awake() {
    if (!m_controllerName.empty() && !m_controller) {
        SetController(m_controllerName);
    }
}

// Add asserts that the animator is not yet listed, so each enable has to be matched by a disable
// before the next one.
void Animator::OnEnable() {
    Animation::For(gameObject().world()).Add(*this);
}

void Animator::OnDisable() {
    Animation::For(gameObject().world()).Remove(*this);
}

// When loading fails, the current controller, its name and its running states stay as they were.
bool Animator::SetController(std::string_view name) {
    auto c = AnimatorController::Load(name);
    if (!c) {
        Report("controller \"" + std::string(name) + "\" could not be loaded");
        return false;
    }
    m_controllerName = std::string(name);
    SetController(std::move(c));
    return true;
}

// A swap starts from scratch: parameters return to the new controller's defaults, set triggers are
// lost and each layer begins again in its default state. Null leaves the animator empty, and Tick
// then does nothing.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    m_controller = std::move(controller);
    m_values.clear();
    m_layers.clear();
    m_behaviours.clear();
    if (!m_controller) {
        return;
    }
    for (const AnimatorParameter& p : m_controller->parameters) {
        m_values.push_back(Value{p.defaultFloat, p.defaultInt, p.defaultBool});
    }
    // m_layers and m_behaviours are indexed like the controller's layers, and m_values like its
    // parameters. The layers must be sized before the loop because Enter writes into them.
    m_layers.resize(m_controller->layers.size());
    m_behaviours.resize(m_controller->layers.size());
    for (size_t l = 0; l < m_controller->layers.size(); ++l) {
        const AnimatorLayer& data = m_controller->layers[l];
        m_behaviours[l].resize(data.states.size());
        for (size_t s = 0; s < data.states.size(); ++s) {
            for (const std::string& b : data.states[s].behaviours) {
                if (auto made = StateBehaviours::Create(b)) {
                    m_behaviours[l][s].push_back(std::move(made));
                } else {
                    Report("state \"" + data.states[s].name + "\" names unregistered behaviour \"" + b + "\"");
                }
            }
        }
        m_layers[l].weight = data.defaultWeight;
        // A layer with a negative default state is not entered here, and Tick passes over a layer
        // whose state is negative.
        if (data.defaultState >= 0) {
            Enter(int(l), data.defaultState, 0.0f, 0.0f);
        }
    }
}

// ---- Parameters ----

int Animator::ParameterFor(std::string_view name, ParameterType type) const {
    if (!m_controller) {
        Report("no controller");
        return -1;
    }
    // The fighters set one parameter by name every frame: the one found last is tried first. Names are
    // unique in a controller, so a match is right whichever controller it was found in.
    const auto& parameters = m_controller->parameters;
    int index = m_lastParameter;
    // The remembered index survives a change of controller, so it may lie beyond a shorter
    // parameter list; the bounds are tested before the name.
    if (index < 0 || size_t(index) >= parameters.size() || !SameName(parameters[size_t(index)].name, name)) {
        index = m_controller->FindParameter(name);
        if (index < 0) {
            Report("unknown parameter \"" + std::string(name) + "\"");
            return -1;
        }
        m_lastParameter = index;
    }
    const ParameterType actual = parameters[size_t(index)].type;
    // Reading a trigger as a bool is how game code asks whether it is still set.
    const bool fits = actual == type || (type == ParameterType::Bool && actual == ParameterType::Trigger);
    // The allowance runs one way: SetBool can write a trigger as well, while SetTrigger on a bool
    // is reported and ignored.
    if (!fits) {
        Report("parameter \"" + std::string(name) + "\" is a " + TypeName(actual) + ", not a " + TypeName(type));
        return -1;
    }
    return index;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = ParameterFor(name, ParameterType::Bool); i >= 0) {
        m_values[size_t(i)].b = value;
    }
}

void Animator::SetFloat(std::string_view name, float value) {
    if (int i = ParameterFor(name, ParameterType::Float); i >= 0) {
        m_values[size_t(i)].f = value;
    }
}

void Animator::SetInteger(std::string_view name, int value) {
    if (int i = ParameterFor(name, ParameterType::Int); i >= 0) {
        m_values[size_t(i)].i = value;
    }
}

// The trigger is a latch, not a counter: set twice before a transition uses it, it fires one
// transition. TryTransition clears it.
void Animator::SetTrigger(std::string_view name) {
    if (int i = ParameterFor(name, ParameterType::Trigger); i >= 0) {
        m_values[size_t(i)].b = true;
    }
}

void Animator::ResetTrigger(std::string_view name) {
    if (int i = ParameterFor(name, ParameterType::Trigger); i >= 0) {
        m_values[size_t(i)].b = false;
    }
}

// A name that is unknown or of the wrong type is reported and reads as false; the other getters
// return 0 in that case.
bool Animator::GetBool(std::string_view name) const {
    const int i = ParameterFor(name, ParameterType::Bool);
    return i >= 0 && m_values[size_t(i)].b;
}

float Animator::GetFloat(std::string_view name) const {
    const int i = ParameterFor(name, ParameterType::Float);
    return i >= 0 ? m_values[size_t(i)].f : 0.0f;
}

int Animator::GetInteger(std::string_view name) const {
    const int i = ParameterFor(name, ParameterType::Int);
    return i >= 0 ? m_values[size_t(i)].i : 0;
}

// ---- Layers and states ----

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= layerCount()) {
        Report("no layer " + std::to_string(layer));
        return;
    }
    // At weight 0 the layer still advances and changes state, but DeliverEvents sends none of its
    // events.
    m_layers[size_t(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? m_layers[size_t(layer)].weight : 0.0f;
}

// With -1 the layers are searched in order and the first that has the state wins. A result of 0 or
// more guarantees that FindState succeeds on that layer, which Play and CrossFade rely on.
int Animator::LayerFor(std::string_view state, int layer) const {
    if (!m_controller) {
        Report("no controller");
        return -1;
    }
    if (layer == -1) {
        for (int l = 0; l < layerCount(); ++l) {
            if (m_controller->layers[size_t(l)].FindState(state) >= 0) {
                return l;
            }
        }
        Report("unknown state \"" + std::string(state) + "\"");
        return -1;
    }
    if (layer < 0 || layer >= layerCount()) {
        Report("no layer " + std::to_string(layer) + " for state \"" + std::string(state) + "\"");
        return -1;
    }
    if (m_controller->layers[size_t(layer)].FindState(state) < 0) {
        Report("unknown state \"" + std::string(state) + "\" on layer " + std::to_string(layer));
        return -1;
    }
    return layer;
}

// Unlike LayerFor this reports nothing, so it can be used to ask whether a state exists.
bool Animator::HasState(int layer, std::string_view state) const {
    return m_controller && layer >= 0 && layer < layerCount() &&
           m_controller->layers[size_t(layer)].FindState(state) >= 0;
}

// The zero fade makes this a hard cut. A negative start time is raised to 0; one above 1 starts in
// a later pass, 2.25 being a quarter into the third.
void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    const int l = LayerFor(state, layer);
    if (l >= 0) {
        Enter(l, m_controller->layers[size_t(l)].FindState(state), std::max(0.0f, normalizedTime), 0.0f);
    }
}

// The duration is in the same unit as Tick's dt, not a share of the state's length. At 0 or below
// the change is a cut, as with Play.
void Animator::CrossFade(std::string_view state, float duration, int layer) {
    const int l = LayerFor(state, layer);
    if (l >= 0) {
        Enter(l, m_controller->layers[size_t(l)].FindState(state), 0.0f, std::max(0.0f, duration));
    }
}

AnimatorStateInfo Animator::GetCurrentState(int layer) const {
    AnimatorStateInfo info;
    if (layer < 0 || layer >= layerCount() || m_layers[size_t(layer)].state < 0) {
        return info;
    }
    const Layer& ly = m_layers[size_t(layer)];
    const AnimatorLayer& data = m_controller->layers[size_t(layer)];
    const AnimatorState& s = data.states[size_t(ly.state)];
    info.name = s.name;
    info.normalizedTime = ly.time;
    info.length = s.length;
    info.loop = s.loop;
    if (ly.previous >= 0) {
        info.previousName = data.states[size_t(ly.previous)].name;
        info.previousNormalizedTime = ly.previousTime;
        // No division by zero: Enter sets `previous` only together with a positive fadeDuration.
        info.blend = std::clamp(ly.fadeElapsed / ly.fadeDuration, 0.0f, 1.0f);
    }
    return info;
}

// The one place where a layer changes state. The indices must be valid, as callers have checked
// them.
void Animator::Enter(int layer, int state, float normalizedTime, float fadeDuration) {
    Layer& ly = m_layers[size_t(layer)];
    const bool fade = fadeDuration > 0.0f && ly.state >= 0;
    // Only one outgoing state is kept. If C is entered while A still fades into B, B becomes the
    // previous state and A drops out of the blend at once. The old time has to be saved before
    // ly.time is overwritten below.
    ly.previous = fade ? ly.state : -1;
    ly.previousTime = ly.time;
    ly.fadeDuration = fade ? fadeDuration : 0.0f;
    ly.fadeElapsed = 0.0f;
    ly.state = state;
    ly.time = normalizedTime;
    ly.atEntry = true;
    ly.enterPending = true;
    // Grows even when the same state is entered again, so code that remembered the old value
    // notices a restart that the state index would not show.
    ++ly.serial;
    // Entered at the current game time: if this frame's animation phase has not finished, no time has passed
    // for the new state yet.
    const World& world = gameObject().world();
    // A state played in frame 120 before its animation phase is over holds 120, and Tick gives it
    // a zero step in that frame. Entered after that phase it holds 0 and takes a full step in the
    // next frame.
    ly.holdFrame = world.phase() <= Phase::Animate ? world.frameCount() : 0;
}

// ---- Advancing ----

float Animator::StateSpeed(const AnimatorState& state) const {
    // The parameter is cut off at 0, so a negative value freezes the state instead of reversing
    // it. Speed 1.5 with a parameter of 0.5 gives 0.75, with -1 it gives 0.
    const float multiplier =
        state.speedParameter >= 0 ? std::max(0.0f, m_values[size_t(state.speedParameter)].f) : 1.0f;
    return state.speed * multiplier;
}

// All conditions must hold. An empty list holds too, which leaves such a transition to its exit
// time alone.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const Value& v = m_values[size_t(c.parameter)];
        const bool isInt = m_controller->parameters[size_t(c.parameter)].type == ParameterType::Int;
        const float number = isInt ? float(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
        case ConditionMode::If:
            ok = v.b;
            break;
        case ConditionMode::IfNot:
            ok = !v.b;
            break;
        case ConditionMode::Greater:
            ok = number > c.threshold;
            break;
        case ConditionMode::Less:
            ok = number < c.threshold;
            break;
        case ConditionMode::Equals:
            // The threshold is stored as a float, so it is rounded to the nearest integer: 2.9999
            // compares as 3, where a plain cast would give 2.
            ok = v.i == int(std::lround(c.threshold));
            break;
        case ConditionMode::NotEqual:
            ok = v.i != int(std::lround(c.threshold));
            break;
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Takes the first transition that passes, so their order in the controller is their priority.
bool Animator::TryTransition(int layer) {
    Layer& ly = m_layers[size_t(layer)];
    const AnimatorLayer& data = m_controller->layers[size_t(layer)];
    const AnimatorState& current = data.states[size_t(ly.state)];
    for (const AnimatorTransition& t : data.transitions) {
        if (t.from >= 0 && (t.from != ly.state || ly.previous >= 0)) {
            continue; // a state's own transitions wait until the fade into it is done
        }
        // A negative `from` matches whatever state is current and may interrupt a fade. Without
        // this test, one whose conditions stay true would restart its own target on each tick.
        if (t.from < 0 && t.to == ly.state && !t.canTransitionToSelf) {
            continue;
        }
        if (t.exitTime >= 0.0f) {
            // Below 1, a looping state is tested within each pass: with exit time 0.75, time 3.2
            // counts as 0.2 and waits, 3.8 counts as 0.8 and passes. Otherwise the whole time
            // counts, so 2.5 means two and a half passes. A negative exit time sets no limit.
            const bool perLoop = current.loop && t.exitTime < 1.0f;
            const float at = perLoop ? ly.time - std::floor(ly.time) : ly.time;
            if (at < t.exitTime) {
                continue;
            }
        }
        if (!ConditionsHold(t)) {
            continue;
        }
        // Triggers are used up only once the transition is certain, so a failed attempt leaves
        // them set. The layers share the values, so a lower layer that takes a trigger here hides
        // it from the higher ones in the same tick.
        for (const AnimatorCondition& c : t.conditions) {
            if (m_controller->parameters[size_t(c.parameter)].type == ParameterType::Trigger) {
                m_values[size_t(c.parameter)].b = false;
            }
        }
        Enter(layer, t.to, 0.0f, t.duration);
        return true;
    }
    return false;
}

// Sends the events in the span after `from` up to and including `to`. Steps 0.2 to 0.5 and 0.5 to
// 0.8 therefore fire an event at 0.5 once, in the first. Only the first call after an entry
// includes `from` itself, or an event at the very start would be lost.
void Animator::DeliverEvents(int layer, float from, float to) {
    Layer& ly = m_layers[size_t(layer)];
    const bool inclusive = ly.atEntry;
    // Cleared before the early return, so a silent layer does not deliver its entry event late
    // when its weight rises.
    ly.atEntry = false;
    const AnimatorState& s = m_controller->layers[size_t(layer)].states[size_t(ly.state)];
    if (s.events.empty() || ly.weight <= 0.0f) {
        return;
    }
    std::vector<Occurrence> due;
    for (const AnimationEvent& e : s.events) {
        // Pass k of the state reaches the event at k + e.time; a non-looping state has one pass.
        float k = s.loop ? std::max(0.0f, std::ceil(from - e.time)) : 0.0f;
        // The start value skips passes that are already over: with from 1.5, to 2.5 and an event
        // at 0.25, k starts at ceil(1.25) = 2 and yields one occurrence at 2.25. A non-looping
        // state stops after k = 0.
        for (; s.loop || k == 0.0f; k += 1.0f) {
            const float at = k + e.time;
            if (at > to) {
                break;
            }
            if (at > from || (inclusive && at >= from)) {
                due.push_back({at, &e.name});
            }
        }
    }
    // A long step can cover several passes, and the loop above gathers them event by event. Events
    // at 0.2 and 0.8 over two passes must go out as 0.2, 0.8, 1.2, 1.8; at equal times the
    // controller's order stays.
    std::stable_sort(due.begin(), due.end(), [](const Occurrence& a, const Occurrence& b) { return a.at < b.at; });
    const uint64_t serial = ly.serial;
    const AnimatorController* controller = m_controller.get();
    for (const Occurrence& o : due) {
        gameObject().SendMessage(*o.name);
        // A receiver may have changed the state, swapped the controller or switched this animator off.
        if (m_controller.get() != controller || m_layers[size_t(layer)].serial != serial || !isActiveAndEnabled()) {
            return;
        }
    }
}

// Runs the OnStateEnter hooks of the state the layer is in now. A state entered and left again
// between two flushes gets no call. When hooks keep changing the state, the entry left over after
// the last round stays pending for a later flush.
void Animator::FlushEnters(int layer) {
    const AnimatorController* controller = m_controller.get();
    for (int n = 0; n < kMaxEntriesPerTick; ++n) {
        Layer& ly = m_layers[size_t(layer)];
        if (!ly.enterPending) {
            return;
        }
        // Cleared before the hooks run, so an Enter made by a hook sets it again and the next
        // round handles the new state.
        ly.enterPending = false;
        const uint64_t serial = ly.serial;
        auto& behaviours = m_behaviours[size_t(layer)][size_t(ly.state)];
        for (size_t i = 0; i < behaviours.size(); ++i) {
            behaviours[i]->OnStateEnter(*this, layer);
            if (m_controller.get() != controller || !isActiveAndEnabled()) {
                return;
            }
            // The hook has entered a state, so the remaining behaviours of the old entry are
            // skipped.
            if (m_layers[size_t(layer)].serial != serial) {
                break;
            }
        }
    }
}

// For each layer: pending hooks, then time, then events, then at most one transition.
void Animator::Tick(float dt) {
    if (!m_controller) {
        return;
    }
    // Keeps the controller alive through the tick even if a receiver swaps it, because the state
    // data and event names point into it. Its address cannot be reused meanwhile either, so
    // comparing pointers is reliable.
    const std::shared_ptr<const AnimatorController> keep = m_controller;
    const uint64_t frame = gameObject().world().frameCount();
    for (int l = 0; l < layerCount(); ++l) {
        if (m_layers[size_t(l)].state < 0) {
            continue;
        }
        FlushEnters(l);
        // After a swap m_layers has been rebuilt for another controller, so the tick ends here
        // instead of using old indices and references.
        if (m_controller != keep || !isActiveAndEnabled()) {
            return;
        }
        Layer& ly = m_layers[size_t(l)];
        const AnimatorLayer& data = keep->layers[size_t(l)];
        const float step = ly.holdFrame == frame ? 0.0f : dt;
        // The outgoing state keeps moving so that the blend stays in motion, but its events are no
        // longer sent.
        if (ly.previous >= 0) {
            const AnimatorState& prev = data.states[size_t(ly.previous)];
            ly.previousTime += step * StateSpeed(prev) / prev.length;
            ly.fadeElapsed += step;
            if (ly.fadeElapsed >= ly.fadeDuration) {
                ly.previous = -1;
            }
        }
        const AnimatorState& s = data.states[size_t(ly.state)];
        const float from = ly.time;
        // Time is measured in state lengths: a step of 0.02 at speed 1 in a state of length 0.5
        // adds 0.04. Looping states are not wrapped, so the whole part counts the passes.
        ly.time += step * StateSpeed(s) / s.length;
        const uint64_t serial = ly.serial;
        DeliverEvents(l, from, ly.time);
        if (m_controller != keep || !isActiveAndEnabled()) {
            return;
        }
        // If a receiver has just changed the state, transitions wait for the next tick; otherwise
        // the state it asked for could be left before it had any time.
        if (m_layers[size_t(l)].serial == serial && TryTransition(l)) {
            FlushEnters(l);
            if (m_controller != keep || !isActiveAndEnabled()) {
                return;
            }
            // The state entered here has had no time yet; only events at its entry time are due.
            const float entry = m_layers[size_t(l)].time;
            DeliverEvents(l, entry, entry);
            if (m_controller != keep || !isActiveAndEnabled()) {
                return;
            }
        }
    }
}

// The text itself is the key, so a mistake repeated every frame is logged once per animator, also
// across a change of controller.
void Animator::Report(const std::string& what) const {
    if (!m_reported.insert(what).second) {
        return;
    }
    const std::string who = m_controller ? m_controller->name : m_controllerName;
    Log::Line("Animator on '" + gameObject().name + "' (" + who + "): " + what);
}

} // namespace engine
