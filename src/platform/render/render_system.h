#pragma once

#include "platform/core/frame.h"
#include "platform/graphics/render_queue.h"
#include "platform/render/imgui_layer.h"
#include "platform/render/particle_renderer.h"
#include "platform/render/pass_timer.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/screen_passes.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Window;

/// Draws the frame in the Draw phase: the scene from the main camera with its screen filters, then the UI
/// over it, then presents. Owned by the World; the Window must outlive it.
class RenderSystem : public System {
public:
    explicit RenderSystem(Window& window);

    /// Builds the GL side; false (after log lines) when a part cannot be built, which then draws nothing.
    bool Init();

    /// Drawers of screen-space UI, called in order each frame with the UI layer; pixels, origin top left.
    void AddUiDrawer(std::function<void(ImGuiLayer&)> drawer) { m_uiDrawers.push_back(std::move(drawer)); }

    /// Keeps a copy of the next drawn frame (RGB, top row first), read back before it is presented.
    void RequestCapture() { m_captureRequested = true; }
    bool hasCapture() const { return !m_capture.empty(); }
    const std::vector<uint8_t>& capture() const { return m_capture; }
    int captureWidth() const { return m_captureWidth; }
    int captureHeight() const { return m_captureHeight; }

    /// The measurement mode: each pass's cost, at the price of waiting for the GL between passes.
    PassTimer& passTimer() { return m_timer; }

    SceneRenderer& scene() { return m_scene; }
    const RenderQueue& queue() const { return m_queue; }

    void Draw() override;

private:
    void Capture(int width, int height);

    Window& m_window;
    PassTimer m_timer;
    SceneRenderer m_scene;
    ScreenPasses m_passes;
    ParticleRenderer m_particles;
    ImGuiLayer m_ui;
    RenderQueue m_queue;
    std::vector<std::function<void(ImGuiLayer&)>> m_uiDrawers;
    bool m_captureRequested = false;
    std::vector<uint8_t> m_capture;
    int m_captureWidth = 0, m_captureHeight = 0;
};

} // namespace engine
