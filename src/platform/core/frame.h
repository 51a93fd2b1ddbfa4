#pragma once

// The phases of one frame, in the order World::Step runs them. Everything the game does happens in one
// of these phases on the main thread; nothing runs concurrently.
//
//  1. Time       deltaTime = real frame time clamped to 1/3 s (headless: a fixed frame time), times
//                timeScale; `time` is scaled game time since the scene started.
//  2. FixedStep  as many 0.02 s steps as the accumulated scaled time allows (none while timeScale is 0):
//                rigid bodies integrate, trigger contacts are found and OnTriggerEnter is delivered after
//                each step, never from inside the collision library.
//  3. Network    messages received since the last frame are dispatched.
//  4. Input      devices are sampled; "went down this frame" is true in exactly one frame.
//  5. Update     Start for components that became live, then Update of every live component in creation
//                order.
//  6. Timers     due invocations run (a delay of 0 set during Update runs here in the same frame), then
//                routines waiting on time or on the next frame resume.
//  7. Animate    navigation agents, animators (events and state hooks fire here) and tweens advance. The
//                navigation crowd takes as many fixed steps of its own (NavMeshDef::crowdRate, 20 Hz) as the
//                accumulated scaled time allows, often none; every frame its agents' objects are then placed
//                between their positions before and after the crowd's last step.
//  8. Late       LateUpdate, then drawing (windowed), then end-of-frame routines, then the deferred
//                destroys and a requested scene change, last, so nothing is removed from a list that is
//                being walked.

namespace engine {

enum class Phase { Time, FixedStep, Network, Input, Update, Timers, Animate, LateUpdate, Draw, EndOfFrame };

class World;

/// The phases a system can take part in, as bits.
enum SystemPhase : unsigned {
    kFixedStepPhase = 1u << 0,
    kNetworkPhase = 1u << 1,
    kInputPhase = 1u << 2,
    kAnimatePhase = 1u << 3,
    kDrawPhase = 1u << 4,
};
inline constexpr int kSystemPhaseCount = 5;

/// A part of one world's state, owned by the World: services that plug into the frame (physics, network,
/// input, navigation, animation, audio, drawing) and state with no phase of its own (the random generator,
/// the screen, registries). Within each phase systems are called in the order they were added. A system
/// that keeps the empty hook of a phase leaves that phase after its first call: most systems have a part
/// in one phase or none, and a world holds a score of them.
class System {
public:
    virtual ~System() = default;

    /// The world that owns this system; valid once it has been added.
    World& world() const { return *m_world; }

    /// Phase 2, once per fixed step of `dt` seconds.
    virtual void FixedStep(float dt) {
        (void)dt;
        m_idlePhases |= kFixedStepPhase;
    }
    /// Phase 3.
    virtual void DispatchNetwork() { m_idlePhases |= kNetworkPhase; }
    /// Phase 4.
    virtual void SampleInput() { m_idlePhases |= kInputPhase; }
    /// Phase 7, with the frame's scaled delta time.
    virtual void Advance(float dt) {
        (void)dt;
        m_idlePhases |= kAnimatePhase;
    }
    /// Phase 8, after LateUpdate.
    virtual void Draw() { m_idlePhases |= kDrawPhase; }
    /// The scene's objects have all been destroyed; drop per-scene state before the next scene is built.
    virtual void SceneUnloaded() {}

private:
    friend class World;
    World* m_world = nullptr;
    unsigned m_idlePhases = 0; ///< phases whose hook this system left empty
};

} // namespace engine
