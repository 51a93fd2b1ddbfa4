#pragma once

#include <coroutine>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Component;
struct RoutineState;

/// A timed behaviour written as a C++20 coroutine, owned by a component and started by name with
/// Component::StartRoutine. Inside it, `co_await Wait(s)`, `co_await NextFrame()` and `co_await EndOfFrame()`
/// suspend it. It stops when its object is deactivated or destroyed, or when stopped by name; its frame is
/// destroyed then, so `this` of the owning component stays valid for as long as the routine body runs.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : m_handle(other.m_handle) { other.m_handle = {}; }
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (m_handle) {
            m_handle.destroy();
        }
    }

    /// Hands the coroutine frame to the scheduler.
    Handle Release() {
        Handle h = m_handle;
        m_handle = {};
        return h;
    }

private:
    explicit Routine(Handle h) : m_handle(h) {}
    Handle m_handle;
};

/// Suspends the routine for `seconds` of scaled game time (a time scale of 0 freezes it). It resumes in the
/// routine phase of the first later frame whose game time has reached the end of the wait, so even a wait
/// of 0 lasts until the next frame.
struct Wait {
    explicit Wait(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Suspends the routine until the routine phase of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Suspends the routine until the end-of-frame phase (after late update and drawing) of this frame, or of
/// the next frame when awaited during the end-of-frame phase.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

enum class RoutineWait : uint8_t { None, Time, NextFrame, EndOfFrame };

/// Book-keeping of one running routine; owned by the scheduler.
struct RoutineState {
    Component* owner = nullptr;
    std::string name;
    Routine::Handle handle;
    RoutineWait wait = RoutineWait::None;
    double wakeTime = 0.0;
    uint64_t issuedFrame = 0;
    bool running = false; ///< inside a resume right now
    bool stopped = false; ///< stopped or finished; the frame is destroyed when it is not running
};

/// Runs routines in the order they were started. Owned by the World.
class RoutineScheduler {
public:
    ~RoutineScheduler();

    /// Takes the routine and runs it at once up to its first suspension.
    void Start(Component& owner, std::string name, Routine routine);
    void Stop(const Component& owner, std::string_view name);
    void StopAll(const Component& owner);
    bool IsRunning(const Component& owner, std::string_view name) const;
    /// Routines of the owner that are still alive.
    int CountFor(const Component& owner) const;

    /// Resumes time and next-frame waits that are due in this frame.
    void ResumeTimed(double now, uint64_t frame);
    /// Resumes end-of-frame waits issued before this end-of-frame phase began.
    void ResumeEndOfFrame(uint64_t frame);
    /// Drops every routine (scene unload, world shutdown).
    void Clear();

    /// Called by the awaiters.
    void Suspend(RoutineState& state, RoutineWait wait, double wakeTime);

    size_t size() const { return m_routines.size(); }

private:
    void Resume(RoutineState& state);
    void Kill(RoutineState& state);
    void Sweep();

    std::vector<RoutineState*> m_routines;
    uint64_t m_endOfFramePass = 0;
    int m_passDepth = 0;
    bool m_inEndOfFrame = false;
    bool m_needsSweep = false;
};

} // namespace engine
