#pragma once

#include "platform/core/math.h"
#include "platform/graphics/render_queue.h"
#include "platform/render/color_grade.h"
#include "platform/render/gl.h"
#include "platform/render/pass_timer.h"
#include "platform/render/scene_shaders.h"

#include <array>
#include <vector>

namespace engine {

class Camera;

/// The light of the scene: one directional light, a sky/ground ambient and the fighters' rim light.
/// Colours are linear; the renderer writes gamma-corrected output.
struct SceneLighting {
    Vec3 direction = glm::normalize(Vec3(0.35f, -1.0f, 0.45f)); ///< the way the light travels
    Vec3 color{0.8f, 0.76f, 0.68f};
    Vec3 skyAmbient{0.42f, 0.46f, 0.55f};
    Vec3 groundAmbient{0.22f, 0.2f, 0.18f};
};

/// Draws a RenderQueue with GL: every primitive shape is uploaded once, each batch is one instanced draw,
/// blob shadows, contact shadows and glows are one draw each, and one triangle fills the background.
/// Flat-faced batches without a rim light are lit per vertex (patterned ones add their pattern per pixel),
/// everything else per pixel. Needs a current GL 3.3 context for its
/// whole life.
class SceneRenderer {
public:
    SceneRenderer() = default;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;
    ~SceneRenderer();

    /// Uploads meshes and builds shaders; false (after a log line) when a shader fails, and nothing draws.
    bool Init();

    /// Draws the queue as the camera sees it into the bound framebuffer's viewport, over the camera's
    /// background. `width` and `height` are the framebuffer's size in pixels. The queue must have been built
    /// for ViewProjection(camera). The depth buffer is never cleared (see the .cpp): a pass added inside
    /// Render that tests depth keeps the depth range and uses depthTest() as its test, never a fixed LEQUAL.
    void Render(const Camera& camera, const RenderQueue& queue, int width, int height);

    /// This frame's depth test, GL_LEQUAL or GL_GEQUAL by the half of the depth range it draws in.
    GLenum depthTest() const { return m_upperHalf ? GL_GEQUAL : GL_LEQUAL; }
    /// Sets this frame's depth range and test, for a pass drawn after Render against the scene's depth (the
    /// particles); that pass sets the range back to 0..1 when done.
    void UseFrameDepth() const {
        glDepthRange(m_upperHalf ? 1.0 : 0.0, 0.5);
        glDepthFunc(depthTest());
    }

    /// World to clip space as the camera sees it this frame, shake included.
    static Mat4 ViewProjection(const Camera& camera);

    SceneLighting lighting;
    /// Saturation and contrast applied to everything drawn, background included; set before each Render.
    ColorGrade grade;
    /// The vignette (0: none, to 1) applied to everything drawn, background included; set before each Render.
    float vignette = 0.0f;
    /// Seconds that move the sea's swell; set before each Render.
    float time = 0.0f;

    /// Draw calls issued by the last Render.
    int drawCalls() const { return m_drawCalls; }
    /// Where the measurement mode charges the scene's passes; none normally.
    PassTimer* timer = nullptr;

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    void SetFrameUniforms(const Mat4& viewProj, const Camera& camera, int width, int height) const;
    void DrawSprites(GLuint program, size_t first, size_t count);

    std::array<std::array<GpuMesh, kMeshDetailCount>, kPrimitiveKindCount> m_meshes{};
    ScenePrograms m_programs;
    GLuint m_instanceBuffer = 0;
    GLuint m_spriteVao = 0, m_spriteQuad = 0, m_spriteBuffer = 0;
    GLuint m_emptyVao = 0;                 // the background triangle has no vertex data
    std::vector<SpriteInstance> m_sprites; // shadows, glows, then contact shadows: one upload a frame
    int m_drawCalls = 0;
    // Which half of the depth range this frame draws in, and the target and viewport the halves took turns
    // on (see Render).
    bool m_upperHalf = false;
    GLuint m_depthTarget = ~0u;
    std::array<GLint, 4> m_depthRect{-1, -1, -1, -1};
};

} // namespace engine
