/*
 * Measures a frame as a chain of intervals: BeginFrame opens a samples query and starts the clock,
 * each Mark closes the interval under a name and opens the next, and EndFrame closes the last
 * query. The sums pile up over the frames until Report divides them into means.
 */
#include "platform/render/pass_timer.h"

#include <cstdio>

namespace engine {

PassTimer::~PassTimer() {
    if (m_query) {
        glDeleteQueries(1, &m_query);
    }
}

void PassTimer::BeginFrame(int width, int height) {
    if (!m_enabled) {
        return;
    }
    // Created on the first measured frame, when a GL context is current, and reused for each
    // interval after it.
    if (!m_query) {
        glGenQueries(1, &m_query);
    }
    glFinish();
    m_pixels += double(width) * double(height);
    ++m_frames;
    glBeginQuery(GL_SAMPLES_PASSED, m_query);
    m_counting = true;
    m_last = std::chrono::steady_clock::now();
}

void PassTimer::Mark(const char* pass) {
    // m_counting also covers a timer enabled in the middle of a frame, when no query is open yet.
    if (!m_enabled || !m_counting) {
        return;
    }
    glEndQuery(GL_SAMPLES_PASSED);
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    GLuint samples = 0;
    glGetQueryObjectuiv(m_query, GL_QUERY_RESULT, &samples);
    Pass& p = Find(pass);
    p.seconds += std::chrono::duration<double>(now - m_last).count();
    p.fragments += double(samples);
    glBeginQuery(GL_SAMPLES_PASSED, m_query);
    // Reading the query back is not the pass's cost.
    m_last = std::chrono::steady_clock::now();
}

void PassTimer::AddFrameCounts(int drawCalls, size_t hiddenShapes, size_t particles) {
    m_drawCalls += drawCalls;
    m_hidden += hiddenShapes;
    m_particles += particles;
}

void PassTimer::EndFrame() {
    if (!m_enabled || !m_counting) {
        return;
    }
    // The result is not read, so work issued after the last Mark is charged to no pass.
    glEndQuery(GL_SAMPLES_PASSED);
    m_counting = false;
}

// The reference holds only until the next new name, as push_back may move the passes.
PassTimer::Pass& PassTimer::Find(const char* name) {
    for (Pass& p : m_passes) {
        if (p.name == name) {
            return p;
        }
    }
    m_passes.push_back({name, 0.0, 0.0});
    return m_passes.back();
}

std::string PassTimer::Report() const {
    if (m_frames == 0) {
        return "pass times: no frames\n";
    }
    double total = 0.0, fragments = 0.0;
    for (const Pass& p : m_passes) {
        total += p.seconds;
        fragments += p.fragments;
    }
    std::string out;
    char line[160];
    // For example, 0.5 s over 100 frames prints 5.00 ms, and 25.0 % if all passes took 2 s.
    for (const Pass& p : m_passes) {
        std::snprintf(line, sizeof line, "  %-12s %6.2f ms  %5.1f %%  %5.2f fragments/pixel\n", p.name.c_str(),
                      p.seconds / double(m_frames) * 1000.0, total > 0.0 ? p.seconds / total * 100.0 : 0.0,
                      p.fragments / m_pixels);
        out += line;
    }
    std::snprintf(line, sizeof line,
                  "  %-12s %6.2f ms  %5.1f %%  %5.2f fragments/pixel; a frame: %.1f draw calls, %.1f hidden shapes, "
                  "%.1f particles\n",
                  "frame", total / double(m_frames) * 1000.0, 100.0, fragments / m_pixels,
                  double(m_drawCalls) / double(m_frames), double(m_hidden) / double(m_frames),
                  double(m_particles) / double(m_frames));
    out += line;
    return out;
}

} // namespace engine
