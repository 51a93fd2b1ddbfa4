#pragma once

#include "platform/anim/animator_controller.h"
#include "platform/anim/state_behaviour.h"
#include "platform/core/component.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// What a layer shows now; the renderer poses models from it. Names point into the controller data and stay
/// valid while the Animator keeps that controller.
struct AnimatorStateInfo {
    std::string_view name; ///< empty when the layer has no state
    /// Passes through the state since it was entered: 0.5 is half way through the first pass; a looping
    /// state counts up past 1, a non-looping one too while it holds its last pose.
    float normalizedTime = 0.0f;
    float length = 0.0f; ///< seconds of one pass
    bool loop = false;
    std::string_view previousName; ///< the state faded out of, during a cross-fade; empty otherwise
    float previousNormalizedTime = 0.0f;
    float blend = 1.0f; ///< weight of the current state against the previous one, 0 to 1 (1: no fade)

    bool inTransition() const { return !previousName.empty(); }
};

/// Runs an animation controller on the hero model object. Parameters, layer weights and states are set by
/// game code in any phase; time, transitions, state hooks and animation events advance in the animation
/// phase of the frame (through the Animation system) while the component is live. Animation events are
/// delivered by name to every component of this object through GameObject::SendMessage.
///
/// Unknown parameter, state or layer names and parameters used with the wrong type are bad data: one log
/// line per name and Animator, and the call does nothing.
class Animator : public Component {
public:
    /// `controllerName`: file in data/animators without ".json"; empty to set one later.
    explicit Animator(std::string controllerName = {});

    /// Registers a state behaviour factory under the name the controller data uses (process-wide).
    static void RegisterBehaviour(std::string name, StateBehaviourFactory factory);

    /// Loads data/animators/<name>.json (cached) and runs it from its default states. False, with a log line,
    /// when it cannot be loaded; the current controller then stays.
    bool SetController(std::string_view name);
    /// Runs `controller` (shared, not copied) from its default states; parameters take their defaults and
    /// layer weights their data weights. Behaviours are created from the registry.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return m_controller.get(); }

    void SetBool(std::string_view name, bool value);
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    /// Sets a trigger; it stays set until a transition that tests it fires (which clears it) or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name) const;   ///< false for unknown names; also reads a trigger
    float GetFloat(std::string_view name) const; ///< 0 for unknown names
    int GetInteger(std::string_view name) const; ///< 0 for unknown names

    int layerCount() const { return int(m_layers.size()); }
    /// Weight of a layer's pose over the layers below, clamped to 0..1. Events of a layer at weight 0 are
    /// not delivered; its states, transitions and hooks run as usual.
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;

    /// Jumps to `state` at `normalizedTime` (0: its beginning), cancelling any cross-fade. `layer` -1 picks the
    /// first layer that has the state.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
    /// Fades from what the layer shows into `state`, started from its beginning, over `duration` seconds of
    /// game time (0: at once). Fading into the current state restarts it and fades from its old pose.
    void CrossFade(std::string_view state, float duration, int layer = -1);
    /// The layer's state; an empty info for a layer index out of range.
    AnimatorStateInfo GetCurrentState(int layer) const;
    bool HasState(int layer, std::string_view state) const;

    /// Advances by `dt` seconds of game time: fades, state time, events, transitions, hooks. Called by the
    /// Animation system in the animation phase.
    void Tick(float dt);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct Layer {
        float weight = 1.0f;
        int state = -1;
        float time = 0.0f;
        int previous = -1;
        float previousTime = 0.0f;
        float fadeDuration = 0.0f;
        float fadeElapsed = 0.0f;
        /// Frame in whose animation phase a state was entered before the phase ran: no time passes then.
        uint64_t holdFrame = 0;
        bool enterPending = false; ///< OnStateEnter still owed for `state`
        bool atEntry = false;      ///< the next event scan includes the entry time itself
        uint64_t serial = 0;       ///< counts entries, so a hook or event that changes state stops the scan
    };

    int ParameterFor(std::string_view name, ParameterType type) const;
    int LayerFor(std::string_view state, int layer) const;
    void Enter(int layer, int state, float normalizedTime, float fadeDuration);
    float StateSpeed(const AnimatorState& state) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool TryTransition(int layer);
    void DeliverEvents(int layer, float from, float to);
    void FlushEnters(int layer);
    void Report(const std::string& what) const;

    std::string m_controllerName;
    std::shared_ptr<const AnimatorController> m_controller;
    std::vector<Value> m_values;
    std::vector<Layer> m_layers;
    /// [layer][state] -> behaviours of that state, owned here.
    std::vector<std::vector<std::vector<std::unique_ptr<StateBehaviour>>>> m_behaviours;
    mutable std::set<std::string, std::less<>> m_reported;
    mutable int m_lastParameter = -1; ///< the parameter found last, tried first
};

} // namespace engine
