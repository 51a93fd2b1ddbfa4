#pragma once

#include "platform/render/gl.h"

#include <chrono>
#include <string>
#include <vector>

namespace engine {

/// What each pass of a frame costs, for `arena --pass-times`. Off, it does nothing. On, every Mark waits
/// for the GL to finish what was issued since the previous one (so the frame runs slower than without it)
/// and charges that wall time, and the fragments the pass wrote (GL_SAMPLES_PASSED), to the named pass.
class PassTimer {
public:
    PassTimer() = default;
    PassTimer(const PassTimer&) = delete;
    PassTimer& operator=(const PassTimer&) = delete;
    ~PassTimer();

    void Enable() { m_enabled = true; }
    bool enabled() const { return m_enabled; }

    /// Starts a frame of width x height pixels: waits for earlier work, so it is not charged to the first pass.
    void BeginFrame(int width, int height);
    /// Closes the pass that ran since the previous Mark (or BeginFrame) and charges it to `pass`.
    void Mark(const char* pass);
    /// Draw calls issued by the frame, shapes it left out as hidden and particles it drew, reported beside
    /// the passes.
    void AddFrameCounts(int drawCalls, size_t hiddenShapes, size_t particles = 0);
    void EndFrame();

    /// One line per pass: mean ms per frame, share of the frame, and fragments written per screen pixel;
    /// then the frame's total, its draw calls and its hidden shapes.
    std::string Report() const;

private:
    struct Pass {
        std::string name;
        double seconds = 0.0;
        double fragments = 0.0;
    };
    Pass& Find(const char* name);

    bool m_enabled = false;
    GLuint m_query = 0;
    bool m_counting = false;
    std::chrono::steady_clock::time_point m_last;
    std::vector<Pass> m_passes; // in the order they first ran
    double m_pixels = 0.0;      // screen pixels summed over the frames
    long m_frames = 0;
    long m_drawCalls = 0;
    size_t m_hidden = 0;
    size_t m_particles = 0;
};

} // namespace engine
