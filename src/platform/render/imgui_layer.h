#pragma once

#include "platform/render/gl.h"

#include <imgui.h>

namespace engine {

/// The ImGui context the UI is drawn with: fonts (DejaVu Sans for Latin text with WenQuanYi Micro Hei merged
/// in for Chinese), the font atlas texture and a small GL 3.3 renderer of ImGui's draw data. The game's UI is
/// drawn into the background draw list; nothing uses ImGui windows. Needs a current GL context.
class ImGuiLayer {
public:
    ImGuiLayer() = default;
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;
    ~ImGuiLayer();

    /// Creates the context and loads the fonts; a missing font file is logged and ImGui's built-in font is
    /// used instead. False only when the GL side cannot be built.
    bool Init();

    /// Starts a UI frame for a screen of width x height pixels, `dt` seconds after the previous one.
    void BeginFrame(int width, int height, float dt);
    /// The list the UI tree is drawn into this frame (screen pixels, origin top left).
    ImDrawList& drawList();
    /// The font text is drawn with; its baked size is `fontBakeSize` and it scales to any size.
    ImFont* font() const { return m_font; }
    /// Ends the frame and draws it over whatever the bound framebuffer holds.
    void EndFrame();

    static constexpr float fontBakeSize = 32.0f;
    /// Draw calls issued by the last EndFrame.
    int drawCalls() const { return m_drawCalls; }

private:
    void RenderDrawData(const ImDrawData& data);

    bool m_ready = false;
    int m_drawCalls = 0;
    ImFont* m_font = nullptr;
    GLuint m_program = 0, m_plainProgram = 0, m_vao = 0, m_vbo = 0, m_ibo = 0, m_fontTexture = 0;
    ImVec2 m_whitePixel;
};

} // namespace engine
