/*
 * Turns a JSON description of animation states into one shared, read-only controller in which
 * references by name have become vector indexes. Load reads the text from a file and caches what
 * succeeds; Parse fills the parameters first, then each layer's states, then that layer's
 * transitions, since each step looks up indexes made before it. Faults take two paths: a bad item
 * is logged through Warn and dropped or given a substitute, while a wrong JSON type or an
 * out-of-range number is thrown from any depth and caught in Parse, which then returns no
 * controller.
 */
#include "platform/anim/animator_controller.h"

#include "platform/core/log.h"
#include "platform/core/same_name.h"
#include "platform/data/data_dir.h"
#include "platform/data/json_file.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

using nlohmann::json;

void Warn(std::string_view source, const std::string& what) {
    Log::Line("Animator controller " + std::string(source) + ": " + what);
}

// Every number of a controller (lengths, speeds, times, thresholds, defaults) lies within this, so each fits
// a float and an int without overflow.
constexpr double kNumberLimit = 1e6;

// A number outside kNumberLimit: the controller is refused as a whole.
struct BadNumber {
    // The fault without its source; refuse in Parse adds that when it catches this.
    std::string what;
};

// Reads a number, or gives the fallback when the key is absent. A key that is present but holds
// text, a bool or null makes get throw a json::exception, so it ends the whole parse instead of
// falling back.
template <class T> T Num(const json& j, const char* key, T fallback) {
    const auto it = j.find(key);
    if (it == j.end()) {
        return fallback;
    }
    const double v = it->template get<double>();
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(v >= -kNumberLimit && v <= kNumberLimit)) {
        std::ostringstream shown;
        shown << v;
        throw BadNumber{std::string("key '") + key + "' must be a number from -1000000 to 1000000, got " + shown.str()};
    }
    // For an int this drops the fraction: 2.7 becomes 2. The range test above must come first,
    // because converting a double that does not fit an int is undefined.
    return T(v);
}

bool ParseType(const std::string& text, ParameterType& out) {
    static const std::pair<const char*, ParameterType> kTypes[] = {{"bool", ParameterType::Bool},
                                                                   {"float", ParameterType::Float},
                                                                   {"int", ParameterType::Int},
                                                                   {"trigger", ParameterType::Trigger}};
    for (const auto& [key, type] : kTypes) {
        if (text == key) {
            out = type;
            return true;
        }
    }
    return false;
}

bool ParseMode(const std::string& text, ConditionMode& out) {
    static const std::pair<const char*, ConditionMode> kModes[] = {
        {"if", ConditionMode::If},     {"ifNot", ConditionMode::IfNot},   {"greater", ConditionMode::Greater},
        {"less", ConditionMode::Less}, {"equals", ConditionMode::Equals}, {"notEqual", ConditionMode::NotEqual},
        {"trigger", ConditionMode::If}};
    // "trigger" is a second spelling of "if": both give ConditionMode::If, and ModeFits then
    // decides by the parameter's type.
    for (const auto& [key, mode] : kModes) {
        if (text == key) {
            out = mode;
            return true;
        }
    }
    return false;
}

// A condition must make sense for its parameter's type; otherwise the transition could never be reasoned about.
bool ModeFits(ConditionMode mode, ParameterType type) {
    // A trigger can be tested for being set but not for being unset, and equality is kept to ints,
    // so "equals" on a float parameter drops its transition.
    switch (mode) {
    case ConditionMode::If:
        return type == ParameterType::Bool || type == ParameterType::Trigger;
    case ConditionMode::IfNot:
        return type == ParameterType::Bool;
    case ConditionMode::Greater:
    case ConditionMode::Less:
        return type == ParameterType::Float || type == ParameterType::Int;
    case ConditionMode::Equals:
    case ConditionMode::NotEqual:
        return type == ParameterType::Int;
    }
    return false;
}

// Repairs what it can and leaves two checks to Parse: an empty or repeated name, and
// speedParameter, which needs the controller's parameter list.
AnimatorState ParseState(const json& j, std::string_view source) {
    AnimatorState s;
    s.name = j.value("name", std::string());
    s.length = Num(j, "length", 1.0f);
    if (!(s.length > 0.0f)) {
        Warn(source, "state \"" + s.name + "\" has length " + std::to_string(s.length) + "; using 1 s");
        s.length = 1.0f;
    }
    s.loop = j.value("loop", false);
    s.speed = Num(j, "speed", 1.0f);
    if (s.speed < 0.0f) {
        Warn(source, "state \"" + s.name + "\" has negative speed; using its magnitude");
        // The sign is removed, so -1.5 plays forwards at 1.5; a speed of 0 is kept.
        s.speed = -s.speed;
    }
    for (const json& e : j.value("events", json::array())) {
        AnimationEvent ev{Num(e, "time", 0.0f), e.value("name", std::string())};
        if (ev.name.empty() || ev.time < 0.0f || ev.time > 1.0f) {
            Warn(source, "state \"" + s.name + "\" has an event \"" + ev.name + "\" at " + std::to_string(ev.time) +
                             "; dropped (needs a name and a time in 0..1)");
            continue;
        }
        s.events.push_back(std::move(ev));
    }
    // The stable sort keeps events of equal time in data order: times 0.5 (a), 0.2 (b), 0.5 (c)
    // end up as b, a, c.
    std::stable_sort(s.events.begin(), s.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    for (const json& b : j.value("behaviours", json::array())) {
        // Names are stored without a look at the behaviour registry, so an unregistered one raises
        // no fault here. An entry that is not a string throws and refuses the controller.
        s.behaviours.push_back(b.get<std::string>());
    }
    return s;
}

// Needs the layer's states and the controller's parameters complete, because it resolves names to
// indexes into both. On false, `t` may be half filled and the caller must discard it.
bool ParseTransition(const json& j, const AnimatorLayer& layer, const AnimatorController& c, bool anyState,
                     std::string_view source, AnimatorTransition& t) {
    const std::string to = j.value("to", std::string());
    const std::string from = anyState ? std::string("any state") : j.value("from", std::string());
    const std::string label = "transition " + from + " -> " + to;
    t.to = layer.FindState(to);
    // An any-state transition skips the lookup and keeps -1, which is also FindState's "not
    // found"; hence the anyState test below before -1 counts as a fault.
    t.from = anyState ? -1 : layer.FindState(from);
    if (t.to < 0 || (!anyState && t.from < 0)) {
        Warn(source, label + " names an unknown state; dropped");
        return false;
    }
    t.exitTime = Num(j, "exitTime", -1.0f);
    // A negative duration becomes 0, an immediate change, without a log line.
    t.duration = std::max(0.0f, Num(j, "duration", 0.0f));
    t.canTransitionToSelf = j.value("canTransitionToSelf", false);
    for (const json& cj : j.value("conditions", json::array())) {
        AnimatorCondition cond;
        const std::string param = cj.value("parameter", std::string());
        cond.parameter = c.FindParameter(param);
        if (cond.parameter < 0) {
            Warn(source, label + " uses unknown parameter \"" + param + "\"; dropped");
            // One bad condition drops the whole transition. Skipping just the condition would
            // leave a transition that fires more readily than the data asks.
            return false;
        }
        const std::string mode = cj.value("mode", std::string("if"));
        // The order matters: ParseMode must have set cond.mode before ModeFits reads it, and the
        // index is known to be valid from the check above.
        if (!ParseMode(mode, cond.mode) || !ModeFits(cond.mode, c.parameters[size_t(cond.parameter)].type)) {
            Warn(source, label + " has condition mode \"" + mode + "\" that does not fit \"" + param + "\"; dropped");
            return false;
        }
        cond.threshold = Num(cj, "threshold", 0.0f);
        t.conditions.push_back(cond);
    }
    // With just "from" and "to", exitTime stays -1 and the list is empty, so nothing would say
    // when to fire. An exit time of 0 is enough to keep it.
    if (t.conditions.empty() && t.exitTime < 0.0f) {
        Warn(source, label + " has neither conditions nor an exit time; dropped");
        return false;
    }
    return true;
}

} // namespace

// The match is exact, and the index stays good because states are only appended while loading and
// a repeated name is dropped.
int AnimatorLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) {
            return int(i);
        }
    }
    return -1;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
    // A handful of names (a second one of the same name is dropped when loading), looked up by every
    // fighter every frame: a walk beats a tree.
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (SameName(parameters[i].name, parameterName)) {
            return int(i);
        }
    }
    return -1;
}

std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view text, std::string_view source,
                                                                    std::string* error) {
    // A fault that leaves no controller goes to the caller when it asks for it, else to the log.
    const auto refuse = [&](const std::string& what) -> std::shared_ptr<const AnimatorController> {
        if (error) {
            *error = "Animator controller " + std::string(source) + ": " + what;
        } else {
            Warn(source, what);
        }
        return nullptr;
    };
    const JsonRead read = ParseJson(text, std::string(source));
    if (!read.ok()) {
        return refuse(read.reason + "; no controller");
    }
    const json& root = read.doc;
    if (!root.is_object()) {
        return refuse("the root must be an object, got " + std::string(root.type_name()) + "; no controller");
    }
    auto c = std::make_shared<AnimatorController>();
    try {
        c->name = root.value("name", std::string(source));
        // value() returns a copy of the array, which the range-for keeps alive for the whole loop;
        // `p` must not be kept beyond it.
        for (const json& p : root.value("parameters", json::array())) {
            AnimatorParameter param;
            param.name = p.value("name", std::string());
            const std::string type = p.value("type", std::string());
            // The duplicate check sees just the parameters accepted so far. The first valid one
            // wins, and one dropped for its type leaves its name free for a later entry.
            if (param.name.empty() || !ParseType(type, param.type) || c->FindParameter(param.name) >= 0) {
                Warn(source, "parameter \"" + param.name + "\" of type \"" + type +
                                 "\" is unnamed, duplicated or "
                                 "of an unknown type; dropped");
                continue;
            }
            // A trigger has no default to read, so a "default" key on one is ignored.
            if (param.type == ParameterType::Float) {
                param.defaultFloat = Num(p, "default", 0.0f);
            } else if (param.type == ParameterType::Int) {
                param.defaultInt = Num(p, "default", 0);
            } else if (param.type == ParameterType::Bool) {
                param.defaultBool = p.value("default", false);
            }
            c->parameters.push_back(std::move(param));
        }
        for (const json& lj : root.value("layers", json::array())) {
            AnimatorLayer layer;
            layer.name = lj.value("name", std::string());
            // Clamped without a log line: 3 becomes 1 and -0.5 becomes 0, but 2000000 is already
            // refused by Num.
            layer.defaultWeight = std::clamp(Num(lj, "weight", 1.0f), 0.0f, 1.0f);
            for (const json& sj : lj.value("states", json::array())) {
                AnimatorState s = ParseState(sj, source);
                if (s.name.empty() || layer.FindState(s.name) >= 0) {
                    Warn(source,
                         "layer \"" + layer.name + "\" has an unnamed or duplicated state \"" + s.name + "\"; dropped");
                    continue;
                }
                // This test must come before sj["speedParameter"]: on a const json, operator[]
                // requires the key to exist.
                if (!sj.contains("speedParameter")) {
                    layer.states.push_back(std::move(s));
                    continue;
                }
                const std::string sp = sj["speedParameter"].get<std::string>();
                s.speedParameter = c->FindParameter(sp);
                // The sign test comes first so that -1 is not used as an index. The state survives
                // a bad name and runs without a multiplier.
                if (s.speedParameter < 0 || c->parameters[size_t(s.speedParameter)].type != ParameterType::Float) {
                    Warn(source, "state \"" + s.name + "\" speed parameter \"" + sp + "\" is not a float; ignored");
                    s.speedParameter = -1;
                }
                layer.states.push_back(std::move(s));
            }
            if (layer.states.empty()) {
                Warn(source, "layer \"" + layer.name + "\" has no states");
            } else {
                // Without a "default" key the first state is looked up by its own name, giving 0.
                // This reads front(), so it must stay in the branch where states is not empty.
                const std::string def = lj.value("default", layer.states.front().name);
                layer.defaultState = layer.FindState(def);
                if (layer.defaultState < 0) {
                    Warn(source, "layer \"" + layer.name + "\" default state \"" + def + "\" is unknown; using \"" +
                                     layer.states.front().name + "\"");
                    layer.defaultState = 0;
                }
            }
            // Any-state transitions are appended first, so they precede the from-state ones in
            // layer.transitions wherever the two arrays stand in the file.
            for (const json& tj : lj.value("anyStateTransitions", json::array())) {
                AnimatorTransition t;
                if (ParseTransition(tj, layer, *c, true, source, t)) {
                    layer.transitions.push_back(std::move(t));
                }
            }
            for (const json& tj : lj.value("transitions", json::array())) {
                AnimatorTransition t;
                if (ParseTransition(tj, layer, *c, false, source, t)) {
                    layer.transitions.push_back(std::move(t));
                }
            }
            // A layer without states is still added, with defaultState -1, so that layer indexes
            // match the data.
            c->layers.push_back(std::move(layer));
        }
    } catch (const json::exception& e) {
        // A value of the wrong JSON type somewhere: the controller cannot be trusted as a whole.
        return refuse(std::string("has a value of the wrong type (") + e.what() + "); no controller");
    } catch (const BadNumber& bad) {
        return refuse(bad.what + "; no controller");
    }
    return c;
}

// The cache holds a shared pointer to each loaded controller, so these live until the process ends
// and later edits to a file are not seen.
std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view name, std::string* error) {
    static std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) {
        return it->second;
    }
    // The path also serves as Parse's source, so a file without a "name" key gives a controller
    // named after its path.
    const std::string path = DataPath("animators/" + std::string(name) + ".json");
    std::ifstream in(path);
    if (!in) {
        const std::string line = "Animator controller " + path + ": cannot be opened; no controller";
        if (error) {
            *error = line;
        } else {
            Log::Line(line);
        }
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto c = Parse(text.str(), path, error);
    // Failures are not cached, so the next call for that name opens the file again and reports
    // again.
    if (c) {
        cache.emplace(std::string(name), c);
    }
    return c;
}

} // namespace engine
