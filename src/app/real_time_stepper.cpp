#include "app/real_time_stepper.h"

#include "platform/core/world.h"

#include <thread>
#include <time.h>

namespace app {

RealTimeStepper::RealTimeStepper(engine::World& world, double frameSeconds)
    : m_world(world), m_frame(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                          std::chrono::duration<double>(frameSeconds))),
      m_next(std::chrono::steady_clock::now()), m_made(m_next) {}

namespace {

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

} // namespace

double RealTimeStepper::sinceStart() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_made).count();
}

void RealTimeStepper::Step() {
    // A peer that fell behind (a busy machine) catches up with quick frames, so its clock keeps to the wall
    // clock, unless it fell so far behind that racing would only make its clock jump; then it starts afresh.
    const auto now = std::chrono::steady_clock::now();
    if (now - m_next > std::chrono::seconds(10)) {
        m_next = now;
    }
    std::this_thread::sleep_until(m_next);
    m_next += m_frame;
    const double before = ThreadCpuSeconds();
    m_world.Step();
    m_cpu += ThreadCpuSeconds() - before;
    ++m_frames;
}

void RealTimeStepper::StepFor(double seconds) {
    StepUntil([] { return false; }, seconds);
}

bool RealTimeStepper::StepUntil(const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        Step();
    }
    return true;
}

} // namespace app
