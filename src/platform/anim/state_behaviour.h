#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Animator;

/// Game code attached to a state of a controller by name in the controller data. Each Animator owns one
/// instance per state that names it, created when the controller is set and destroyed with the Animator.
class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    /// The state was entered on `layer` (by Play, CrossFade or a transition). Called in the animation phase
    /// of the frame in which the state was entered, or of the next frame when entered after that phase.
    virtual void OnStateEnter(Animator& animator, int layer) = 0;
};

using StateBehaviourFactory = std::function<std::unique_ptr<StateBehaviour>()>;

/// Process-wide registry of behaviour factories by name; the game registers its behaviours at start-up.
class StateBehaviours {
public:
    /// Registers (or replaces) the factory for `name`.
    static void Register(std::string name, StateBehaviourFactory factory);
    /// A new behaviour of that name, or nullptr when nothing is registered under it.
    static std::unique_ptr<StateBehaviour> Create(std::string_view name);
};

} // namespace engine
