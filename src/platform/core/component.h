#pragma once

#include "platform/core/routine.h"

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Collider;
class GameObject;
class Transform;
class World;

/// Base of every behaviour attached to a scene object. The World calls the lifecycle hooks:
///
/// - Awake: once, when the object is first active in the hierarchy (at instantiation for active objects).
/// - OnEnable / OnDisable: each time the component becomes live (enabled and its object active in the
///   hierarchy) or stops being live. OnDisable also runs before OnDestroy.
/// - Start: once, before the first Update, at the start of the next update phase after it became live.
/// - Update / LateUpdate: every frame while live, in creation order.
/// - OnDestroy: at the end of the frame in which its object was destroyed (only if Awake ran).
/// - OnTriggerEnter: when a trigger pair involving one of the object's colliders starts to overlap.
/// - OnSpawned / OnDespawned: when an object pool hands the object out or takes it back.
/// - OnApplicationPause: when the application goes to the background or loses the player (true) and when it
///   comes back (false); only live components hear it.
///
/// `SetEnabled(false)` runs OnDisable but routines and invocations go on; deactivating the object stops
/// its routines. Invocations end only when the object is destroyed.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *m_object; }
    Transform& transform() const;
    /// The world this component's object lives in; its systems are this component's systems.
    World& world() const;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy: it receives updates.
    bool isActiveAndEnabled() const { return m_live; }

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInParent() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

    /// Starts a routine under a name and runs it at once up to its first suspension. Several routines may
    /// share a name; stopping by name stops them all. Ignored, with a log line, on an inactive object.
    void StartRoutine(std::string name, Routine routine);
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    bool IsRoutineRunning(std::string_view name) const;

    /// Calls `fn` after `delay` seconds of scaled game time, in the invocation phase; a delay of 0 runs in
    /// the invocation phase of this frame. Invocations survive disabling and deactivation and end when the
    /// object is destroyed.
    void Invoke(std::string name, float delay, std::function<void()> fn);
    /// As Invoke, then again every `period` seconds (period > 0).
    void InvokeRepeating(std::string name, float delay, float period, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    /// Called by GameObject::SendMessage (and for animation events, by name); return true when handled.
    virtual bool OnMessage(std::string_view name, const std::any& argument);

    /// True for components that move their object by simulation: rigid bodies, character controllers and
    /// navigation agents. Physics reports trigger pairs only where at least one side moves.
    virtual bool MovesObject() const { return false; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    /// Components that do not override Update cost nothing per frame: the base marks them and the World
    /// drops them from its update list after the first call.
    virtual void Update() { m_noUpdate = true; }
    virtual void LateUpdate() { m_noLateUpdate = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// Neither Update nor LateUpdate is called again once the current one returns: for a component with
    /// nothing left to do each frame, such as cosmetic motion in a world nobody draws.
    void StopUpdates() {
        m_noUpdate = true;
        m_noLateUpdate = true;
    }
    /// While held, Update and LateUpdate are not called, and the component keeps its place in their order
    /// for when it goes on: for one that waits, with nothing to do each frame, until something starts it
    /// (a pickup lying on the ground until it flies to the fighter who took it).
    void HoldUpdates(bool hold);

public:
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnSpawned() {}
    virtual void OnDespawned() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }

private:
    friend class World;
    friend class GameObject;
    friend class RoutineScheduler;

    /// Its Update and LateUpdate are due this frame.
    bool due() const { return m_live && m_started && !m_updatesHeld; }

    GameObject* m_object = nullptr;
    uint64_t m_serial = 0;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_live = false;
    bool m_startQueued = false;
    bool m_noUpdate = false;
    bool m_noLateUpdate = false;
    bool m_updatesHeld = false;
    bool m_destroyed = false;
    uint32_t m_updateSlot = 0; ///< index in the world's update list, read only when that entry is this
    uint32_t m_lateSlot = 0;
    /// Routines of this component that have not stopped, so that stopping all of a component's routines,
    /// done for every component of a destroyed or hidden object, walks the scheduler's list only when
    /// there is one.
    uint32_t m_routines = 0;
};

} // namespace engine
