#pragma once

#include "platform/render/color_grade.h"
#include "platform/render/gl.h"

#include <array>

namespace engine {

class Camera;
class ParticleSystem;
class SceneRenderer;

/// Draws a world's particles over the finished scene, before the screen filters: the alpha-blended ones
/// in one instanced draw, far to near, then the additive ones in another (plus, under a vignette, the cap
/// that keeps added light at the vignette's white, as the scene's glows do). Depth-tested against the
/// scene, writing no depth. Needs a current GL 3.3 context for its whole life.
class ParticleRenderer {
public:
    ParticleRenderer() = default;
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;
    ~ParticleRenderer();

    /// Builds the program and buffers; false (after a log line) when the program fails, and nothing draws.
    bool Init();

    /// Builds the particles' sprites for the camera and draws them into the bound framebuffer, over the
    /// scene drawn for the same camera (its depth buffer still bound). `width`, `height`: the framebuffer's
    /// size in pixels; `grade` and `vignette` as the scene was drawn with; `scene` gives the frame's depth range
    /// and test, which alternate from frame to frame.
    void Render(ParticleSystem& particles, const Camera& camera, const SceneRenderer& scene, int width, int height);

    /// Draw calls issued by the last Render.
    int drawCalls() const { return m_drawCalls; }

private:
    void Draw(int mode, size_t first, size_t count);

    enum Mode { kAlpha = 0, kAdditive = 1, kCap = 2, kModes = 3 };
    std::array<GLuint, kModes> m_programs{}; ///< one a mode: painted, added, the cap over added light
    GLuint m_vao = 0, m_quad = 0, m_buffer = 0;
    int m_drawCalls = 0;
};

} // namespace engine
