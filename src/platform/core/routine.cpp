/*
 * Drives the coroutines that components start: each runs at once to its first co_await, then from
 * the frame's timer and end-of-frame passes. An awaiter calls Suspend, which records on the
 * RoutineState what the routine waits for and the frame it was issued in; control then returns to
 * Resume, which ends the routine if it has finished or was stopped. Stopping takes two steps, Kill
 * to mark it and destroy the coroutine frame and Sweep to free the state, so a pass or a running
 * routine does not lose its list entry.
 */
#include "platform/core/routine.h"

#include "platform/core/assert.h"
#include "platform/core/world.h"

#include <algorithm>

namespace engine {

void Routine::promise_type::unhandled_exception() {
    ENGINE_ASSERT(false, "an exception escaped a routine; no exception may cross the frame loop");
}

namespace {

// A routine waits on its owner's world, whichever world is current.
World& OwnerWorld(Routine::Handle h) {
    return h.promise().state->owner->world();
}

} // namespace

void Wait::await_suspend(Routine::Handle h) const {
    World& w = OwnerWorld(h);
    w.routines().Suspend(*h.promise().state, RoutineWait::Time, w.time() + double(seconds));
}

void NextFrame::await_suspend(Routine::Handle h) const {
    OwnerWorld(h).routines().Suspend(*h.promise().state, RoutineWait::NextFrame, 0.0);
}

void EndOfFrame::await_suspend(Routine::Handle h) const {
    OwnerWorld(h).routines().Suspend(*h.promise().state, RoutineWait::EndOfFrame, 0.0);
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

void RoutineScheduler::Start(Component& owner, std::string name, Routine routine) {
    auto* state = new RoutineState{};
    state->owner = &owner;
    state->name = std::move(name);
    state->handle = routine.Release();
    // The awaiters find the state through the promise, so this link must be set before the first
    // resume.
    state->handle.promise().state = state;
    // Listed and counted before it runs, so a routine that stops itself by name in its first
    // stretch is found.
    m_routines.push_back(state);
    ++owner.m_routines;
    Resume(*state);
}

void RoutineScheduler::Suspend(RoutineState& state, RoutineWait wait, double wakeTime) {
    const World& w = state.owner->world();
    state.wait = wait;
    state.wakeTime = wakeTime;
    // ResumeTimed skips waits whose issuedFrame is the current frame: a NextFrame awaited in frame
    // 7 is resumed in frame 8 at the earliest.
    state.issuedFrame = w.frameCount();
    if (wait == RoutineWait::EndOfFrame && m_inEndOfFrame) {
        // Awaited during the end-of-frame pass itself: it belongs to the next frame's pass.
        state.issuedFrame = w.frameCount() + 1;
    }
}

// The running flag keeps Kill from destroying a coroutine frame whose code is on the call stack; a
// stop from inside is finished here, once the routine has suspended or returned.
void RoutineScheduler::Resume(RoutineState& state) {
    state.wait = RoutineWait::None;
    state.running = true;
    state.handle.resume();
    state.running = false;
    if (state.handle.done() || state.stopped) {
        Kill(state);
    }
}

void RoutineScheduler::Kill(RoutineState& state) {
    // Kill can come twice for one routine, from a stop inside it and again from Resume; the
    // owner's count drops on the first.
    if (!state.stopped) {
        state.stopped = true;
        --state.owner->m_routines;
    }
    if (!state.running && state.handle) {
        state.handle.destroy();
        state.handle = {};
    }
    m_needsSweep = true;
}

void RoutineScheduler::Stop(const Component& owner, std::string_view name) {
    for (RoutineState* s : m_routines) {
        if (s->owner == &owner && !s->stopped && s->name == name) {
            Kill(*s);
        }
    }
    Sweep();
}

void RoutineScheduler::StopAll(const Component& owner) {
    // The owner's count makes this cheap for components without routines, which the world also
    // passes here.
    if (owner.m_routines == 0) {
        return;
    }
    for (RoutineState* s : m_routines) {
        if (s->owner == &owner && !s->stopped) {
            Kill(*s);
        }
    }
    Sweep();
}

bool RoutineScheduler::IsRunning(const Component& owner, std::string_view name) const {
    return std::any_of(m_routines.begin(), m_routines.end(),
                       [&](const RoutineState* s) { return s->owner == &owner && !s->stopped && s->name == name; });
}

int RoutineScheduler::CountFor(const Component& owner) const {
    return int(std::count_if(m_routines.begin(), m_routines.end(),
                             [&](const RoutineState* s) { return s->owner == &owner && !s->stopped; }));
}

void RoutineScheduler::ResumeTimed(double now, uint64_t frame) {
    // Routines started while this pass runs are appended and have suspended in this frame: not due yet.
    m_passDepth++;
    const size_t count = m_routines.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineState& s = *m_routines[i];
        if (s.stopped || s.issuedFrame >= frame) {
            continue;
        }
        if (s.wait == RoutineWait::NextFrame || (s.wait == RoutineWait::Time && now >= s.wakeTime)) {
            Resume(s);
        }
    }
    m_passDepth--;
    Sweep();
}

void RoutineScheduler::ResumeEndOfFrame(uint64_t frame) {
    m_inEndOfFrame = true;
    m_passDepth++;
    const size_t count = m_routines.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineState& s = *m_routines[i];
        // An EndOfFrame awaited in frame 7 before this pass has issuedFrame 7 and resumes now; one
        // awaited during it has 8 and waits.
        if (!s.stopped && s.wait == RoutineWait::EndOfFrame && s.issuedFrame <= frame) {
            Resume(s);
        }
    }
    m_inEndOfFrame = false;
    m_passDepth--;
    Sweep();
}

void RoutineScheduler::Sweep() {
    // Never while a pass walks the list by index, nor from inside a routine.
    if (!m_needsSweep || m_passDepth > 0 ||
        std::any_of(m_routines.begin(), m_routines.end(), [](const RoutineState* s) { return s->running; })) {
        return;
    }
    m_needsSweep = false;
    // Stable, so that the survivors keep the order they were started in.
    auto dead = std::stable_partition(m_routines.begin(), m_routines.end(),
                                      [](const RoutineState* s) { return !(s->stopped && !s->running); });
    for (auto it = dead; it != m_routines.end(); ++it) {
        if ((*it)->handle) {
            (*it)->handle.destroy();
        }
        delete *it;
    }
    m_routines.erase(dead, m_routines.end());
}

void RoutineScheduler::Clear() {
    for (RoutineState* s : m_routines) {
        ENGINE_ASSERT(!s->running, "routines cannot be cleared from inside a routine");
        if (s->handle) {
            s->handle.destroy();
        }
        delete s;
    }
    m_routines.clear();
    m_needsSweep = false;
}

} // namespace engine
