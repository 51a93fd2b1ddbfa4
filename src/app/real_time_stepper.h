#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {
class World;
}

namespace app {

/// Steps a world at the pace of the wall clock: an online run shares its clock with the service and the other
/// peers, so it never runs ahead of real time (it may fall behind on a busy machine, and catches up).
class RealTimeStepper {
public:
    RealTimeStepper(engine::World& world, double frameSeconds);
    /// One frame, after sleeping until its time has come.
    void Step();
    /// Steps until `done` says so or `seconds` of wall time have passed; false on the timeout.
    bool StepUntil(const std::function<bool()>& done, double seconds);
    /// Steps for `seconds` of wall time.
    void StepFor(double seconds);
    /// Processor time this thread spent in the world's frames, seconds, and the frames stepped.
    double cpuSeconds() const { return m_cpu; }
    uint64_t frames() const { return m_frames; }
    /// Wall seconds since the stepper was made.
    double sinceStart() const;

private:
    engine::World& m_world;
    std::chrono::steady_clock::duration m_frame;
    std::chrono::steady_clock::time_point m_next;
    std::chrono::steady_clock::time_point m_made;
    double m_cpu = 0.0;
    uint64_t m_frames = 0;
};

} // namespace app
