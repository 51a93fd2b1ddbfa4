/*
 * Forwards a component's requests to the world that owns its object: live state and update order
 * to the World itself, routines to its scheduler, delayed calls to its invocation list. The
 * component passes itself along as the owner, so names are looked up per component. Everything
 * here goes through m_object, which must be set before any of these calls.
 */
#include "platform/core/component.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

Transform& Component::transform() const {
    return m_object->transform();
}

World& Component::world() const {
    return m_object->world();
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) {
        return;
    }
    // The flag changes before RefreshLive runs, so the world works from the new value.
    m_enabled = enabled;
    m_object->world().RefreshLive(*this);
}

void Component::HoldUpdates(bool hold) {
    if (m_updatesHeld == hold) {
        return;
    }
    m_updatesHeld = hold;
    m_object->world().MarkReady(*this);
}

void Component::StartRoutine(std::string name, Routine routine) {
    // An object already marked for destruction is refused too, even while it is still active.
    if (!m_object->activeInHierarchy() || m_object->destroying()) {
        Log::Line("routine " + name + " not started: object " + m_object->name + " is inactive");
        return; // the Routine's destructor frees the unstarted frame
    }
    // The body runs at once up to its first suspension: its facade calls are this world's.
    WorldScope scope(m_object->world());
    m_object->world().routines().Start(*this, std::move(name), std::move(routine));
}

void Component::StopRoutine(std::string_view name) {
    m_object->world().routines().Stop(*this, name);
}

void Component::StopAllRoutines() {
    m_object->world().routines().StopAll(*this);
}

bool Component::IsRoutineRunning(std::string_view name) const {
    return m_object->world().routines().IsRunning(*this, name);
}

void Component::Invoke(std::string name, float delay, std::function<void()> fn) {
    World& w = m_object->world();
    // The due time is absolute, in the world's double-precision clock: a delay of 1.5 at time 12
    // is due at 13.5. A period of 0 means a single call, which is why InvokeRepeating insists on
    // more than 0.
    w.invocations().Add(*this, std::move(name), w.time() + double(delay), 0.0f, std::move(fn));
}

void Component::InvokeRepeating(std::string name, float delay, float period, std::function<void()> fn) {
    ENGINE_ASSERT(period > 0.0f, "a repeating invocation needs a period above 0");
    World& w = m_object->world();
    w.invocations().Add(*this, std::move(name), w.time() + double(delay), period, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) {
    m_object->world().invocations().Cancel(*this, name);
}

void Component::CancelInvoke() {
    m_object->world().invocations().CancelAll(*this);
}

bool Component::IsInvoking(std::string_view name) const {
    return m_object->world().invocations().IsInvoking(*this, name);
}

// The base handles no message; an override returns true for the names it takes.
bool Component::OnMessage(std::string_view, const std::any&) {
    return false;
}

} // namespace engine
