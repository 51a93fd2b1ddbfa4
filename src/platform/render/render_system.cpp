/*
 * Runs one frame from start to present and owns the renderers it passes through. The queue is
 * built from the main camera, the scene and particles are drawn between the Begin and End of the
 * screen passes, and the UI goes on after End, so the filters leave it alone. The timer is marked
 * after each step, which makes the order of the calls the order of the report.
 */
#include "platform/render/render_system.h"

#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/graphics/particle_system.h"
#include "platform/render/window.h"

namespace engine {

RenderSystem::RenderSystem(Window& window) : m_window(window) {}

bool RenderSystem::Init() {
    m_scene.timer = &m_timer;
    // Each result is stored before they are combined; chaining the calls with && would skip the
    // later parts after one failure.
    const bool scene = m_scene.Init();
    const bool passes = m_passes.Init();
    const bool ui = m_ui.Init();
    const bool particles = m_particles.Init();
    return scene && passes && ui && particles;
}

void RenderSystem::Draw() {
    const int width = m_window.drawableWidth();
    const int height = m_window.drawableHeight();
    const float time = float(world().time());
    Camera* camera = Camera::main(world());
    m_timer.BeginFrame(width, height);
    if (camera) {
        m_queue.Build(world(), SceneRenderer::ViewProjection(*camera), camera->transform().position(), time);
        const ScreenEffects effects = ReadScreenEffects(*camera);
        m_scene.grade = effects.grade();
        m_scene.time = time;
        // Begin comes before the scene's vignette is read from the passes and before the scene is
        // drawn, since the scene takes its target from the framebuffer bound at that time.
        m_passes.Begin(effects, width, height);
        m_scene.vignette = m_passes.sceneVignette();
        m_scene.Render(*camera, m_queue, width, height);
        // Only a world that shows effects has particles; the screen filters go over them too.
        if (auto* particles = world().GetSystem<ParticleSystem>()) {
            m_particles.Render(*particles, *camera, m_scene, width, height);
            m_timer.Mark("particles");
        }
        m_passes.End();
        m_timer.Mark("screen");
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    m_ui.BeginFrame(width, height, world().unscaledDeltaTime());
    for (auto& drawer : m_uiDrawers) {
        drawer(m_ui);
    }
    m_timer.Mark("ui layout");
    m_ui.EndFrame();
    m_timer.Mark("ui draw");

    // Read before the swap, after which the back buffer's contents are undefined.
    if (m_captureRequested) {
        m_captureRequested = false;
        Capture(width, height);
    }
    m_window.Swap();
    m_timer.Mark("present");
    const auto* particles = world().GetSystem<ParticleSystem>();
    m_timer.AddFrameCounts(m_scene.drawCalls() + m_particles.drawCalls() + m_passes.drawCalls() + m_ui.drawCalls(),
                           m_queue.hiddenCount(), particles ? particles->liveCount() : 0);
    m_timer.EndFrame();
}

void RenderSystem::Capture(int width, int height) {
    std::vector<uint8_t> bottomUp(size_t(width) * size_t(height) * 3);
    // The default alignment of 4 pads rows: 5 pixels are 15 bytes but would take 16, overrunning
    // the tightly sized buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL rows start at the bottom; images start at the top.
    const size_t row = size_t(width) * 3;
    m_capture.resize(bottomUp.size());
    for (int y = 0; y < height; ++y) {
        // With a height of 3, image row 0 is copied from GL row 2.
        std::copy_n(bottomUp.begin() + std::ptrdiff_t(row * size_t(height - 1 - y)), row,
                    m_capture.begin() + std::ptrdiff_t(row * size_t(y)));
    }
    m_captureWidth = width;
    m_captureHeight = height;
}

} // namespace engine
