#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ParameterType { Bool, Float, Int, Trigger };

/// One named input of a controller and its value at start.
struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Bool;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class ConditionMode {
    If,       ///< bool true, or trigger set
    IfNot,    ///< bool false
    Greater,  ///< float or int above threshold
    Less,     ///< float or int below threshold
    Equals,   ///< int equal to threshold
    NotEqual, ///< int not equal to threshold
};

struct AnimatorCondition {
    int parameter = -1; ///< index into AnimatorController::parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    int from = -1; ///< state index in the layer; -1 for a transition from any state
    int to = -1;
    /// Normalised time of the source state from which the transition may fire; < 0 when it has none.
    /// On a looping state an exit time below 1 holds in the tail of every loop.
    float exitTime = -1.0f;
    /// Cross-fade into the destination, seconds.
    float duration = 0.0f;
    /// Any-state transitions only: may restart the state the layer is already in.
    bool canTransitionToSelf = false;
    std::vector<AnimatorCondition> conditions;
};

struct AnimationEvent {
    float time = 0.0f; ///< normalised time within one pass of the state, 0 to 1
    std::string name;  ///< message sent to the components of the animator's object
};

struct AnimatorState {
    std::string name;
    float length = 1.0f; ///< seconds of one pass at speed 1
    bool loop = false;
    float speed = 1.0f;
    int speedParameter = -1;            ///< float parameter that multiplies `speed`, or -1
    std::vector<AnimationEvent> events; ///< sorted by time
    std::vector<std::string> behaviours;
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1.0f;
    int defaultState = -1; ///< -1 only for a layer without states
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions; ///< from-state and any-state, in data order

    /// Index of the state of that name, or -1.
    int FindState(std::string_view stateName) const;
};

/// A controller as loaded from data: parameters, layers, states, transitions, events and the names of the
/// state behaviours. Immutable once loaded and shared by every Animator that runs it.
class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    /// Index of the parameter of that name, or -1.
    int FindParameter(std::string_view parameterName) const;

    /// Loads `data/animators/<name>.json` once per process and caches it. Returns nullptr, with one line
    /// naming the file and the fault (in `error` when given, else logged), when the file is missing, is not
    /// valid JSON, is not an object, holds a value of the wrong type or a number beyond +-1,000,000. Faults
    /// inside a valid file (unknown state, unknown parameter, bad length) are logged and the item dropped.
    static std::shared_ptr<const AnimatorController> Load(std::string_view name, std::string* error = nullptr);

    /// Builds a controller from JSON text; `source` names it in log lines. Same error handling as Load.
    static std::shared_ptr<const AnimatorController> Parse(std::string_view json, std::string_view source,
                                                           std::string* error = nullptr);
};

} // namespace engine
