/*
 * Draws ImGui's output with OpenGL, using one program for textured triangles and a cheaper one for
 * plain fills. Init builds the font atlas, programs and buffers and must come before the first
 * frame. Each frame then runs BeginFrame, drawing into ImGui's lists, and EndFrame, which uploads
 * every list and issues its commands in order. Runs of triangles are split wherever they change
 * between plain and textured.
 */
#include "platform/render/imgui_layer.h"

#include "platform/render/shader.h"
#include "platform/render/ui_fonts.h"

#include <imgui.h>

namespace engine {
namespace {

// Maps pixels with y down to clip space with y up: on a 1280 by 720 screen, (0,0) becomes (-1,1)
// and (640,360) becomes (0,0).
const char* kVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
// Flat on the screen (w is 1), so nothing to correct for perspective: the pixels skip that step.
noperspective out vec2 vUv;
noperspective out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kFs = R"(#version 330 core
noperspective in vec2 vUv;
noperspective in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// Fills sample the atlas's white pixel, which is exactly 1: the same colour without a filtered fetch, the
// dearest thing software rendering does for a UI pixel.
const char* kPlainFs = R"(#version 330 core
noperspective in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Whether a triangle of the list takes its colour from its vertices alone (all three on the white pixel).
bool IsPlain(const ImDrawVert* vertices, const ImDrawIdx* triangle, ImVec2 white) {
    // Exact comparison works because ImGui copies its stored white-pixel position into fill
    // vertices unchanged. One vertex elsewhere makes the triangle textured.
    for (int i = 0; i < 3; ++i) {
        const ImVec2 uv = vertices[triangle[i]].uv;
        if (uv.x != white.x || uv.y != white.y) {
            return false;
        }
    }
    return true;
}

} // namespace

// The deletes need a current GL context, so the layer must be destroyed before that context.
ImGuiLayer::~ImGuiLayer() {
    if (ImGui::GetCurrentContext()) {
        ImGui::DestroyContext();
    }
    glDeleteTextures(1, &m_fontTexture);
    glDeleteBuffers(1, &m_vbo);
    glDeleteBuffers(1, &m_ibo);
    glDeleteVertexArrays(1, &m_vao);
    glDeleteProgram(m_program);
    glDeleteProgram(m_plainProgram);
}

bool ImGuiLayer::Init() {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep ImGui from writing its settings and log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // Promises that drawing honours each command's VtxOffset, which lets 16-bit indices serve
    // lists of more than 65,536 vertices.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;

    ImVector<ImWchar> chinese; // the merged face's ranges, read when the atlas is built below
    m_font = AddUiFonts(*io.Fonts, fontBakeSize, chinese);

    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    glGenTextures(1, &m_fontTexture);
    glBindTexture(GL_TEXTURE_2D, m_fontTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The GL name travels through ImGui as the texture ID and comes back from GetTexID when
    // drawing.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(uintptr_t(m_fontTexture)));
    // Frees the CPU copy of the pixels, so it must follow the upload.
    io.Fonts->ClearTexData();

    m_program = BuildProgram("ui", kVs, kFs);
    m_plainProgram = BuildProgram("ui fills", kVs, kPlainFs);
    // On failure m_ready is not set here, so EndFrame still closes the ImGui frame but draws
    // nothing.
    if (!m_program || !m_plainProgram) {
        return false;
    }
    m_whitePixel = io.Fonts->TexUvWhitePixel;
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glGenBuffers(1, &m_ibo);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // Normalised, so colour bytes 0 to 255 reach the shader as 0 to 1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    m_ready = true;
    return true;
}

void ImGuiLayer::BeginFrame(int width, int height, float dt) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(width), float(height));
    // ImGui requires a positive time step, so zero or negative becomes a sixtieth of a second.
    io.DeltaTime = dt > 0.0f ? dt : 1.0f / 60.0f;
    ImGui::NewFrame();
}

ImDrawList& ImGuiLayer::drawList() {
    // This list lies behind all ImGui windows. Its content lasts one frame, so fill it between
    // BeginFrame and EndFrame.
    return *ImGui::GetBackgroundDrawList();
}

void ImGuiLayer::EndFrame() {
    m_drawCalls = 0;
    ImGui::Render();
    if (m_ready) {
        RenderDrawData(*ImGui::GetDrawData());
    }
}

void ImGuiLayer::RenderDrawData(const ImDrawData& data) {
    // The display size serves directly as viewport size, so BeginFrame must be given framebuffer
    // pixels.
    const int fbWidth = int(data.DisplaySize.x);
    const int fbHeight = int(data.DisplaySize.y);
    if (fbWidth <= 0 || fbHeight <= 0 || data.CmdListsCount == 0) {
        return;
    }
    glViewport(0, 0, fbWidth, fbHeight);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha uses GL_ONE so that coverage accumulates: 0.5 over 0.5 gives 0.75, where GL_SRC_ALPHA
    // would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    // Uniforms belong to a program, so both get the screen size now; the switches while drawing
    // set none. m_program comes last to match the initial value of current.
    glUseProgram(m_plainProgram);
    glUniform2f(glGetUniformLocation(m_plainProgram, "uScreen"), float(fbWidth), float(fbHeight));
    glUseProgram(m_program);
    glUniform2f(glGetUniformLocation(m_program, "uScreen"), float(fbWidth), float(fbHeight));
    glUniform1i(glGetUniformLocation(m_program, "uTexture"), 0);
    GLuint current = m_program;
    const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    // The element buffer binding is stored in the vertex array, so this must follow
    // glBindVertexArray.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList* list = data.CmdLists[n];
        // Refilling the same buffer object keeps the attribute pointers set in Init valid.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list->VtxBuffer.Size * sizeof(ImDrawVert)), list->VtxBuffer.Data,
                     GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list->IdxBuffer.Size * sizeof(ImDrawIdx)),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) {
                continue;
            }
            const ImVec4 clip = cmd.ClipRect;
            if (clip.z <= clip.x || clip.w <= clip.y) {
                continue;
            }
            // ImGui measures clips from the top, GL from the bottom: with height 720, a clip from
            // y 100 to 300 becomes y 420, height 200.
            glScissor(GLint(clip.x), GLint(float(fbHeight) - clip.w), GLsizei(clip.z - clip.x),
                      GLsizei(clip.w - clip.y));
            const GLuint texture = GLuint(reinterpret_cast<uintptr_t>(cmd.GetTexID()));
            glBindTexture(GL_TEXTURE_2D, texture);
            // The atlas's runs of fills and of text go to their own programs, in the list's order.
            const ImDrawVert* vertices = list->VtxBuffer.Data + cmd.VtxOffset;
            const ImDrawIdx* indices = list->IdxBuffer.Data + cmd.IdxOffset;
            const auto draw = [&](unsigned first, unsigned end, bool plain) {
                const GLuint program = plain ? m_plainProgram : m_program;
                if (program != current) {
                    glUseProgram(program);
                    current = program;
                }
                // The pointer argument is a byte offset into the bound index buffer; VtxOffset is
                // added to each index.
                glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(end - first), indexType,
                                         reinterpret_cast<const void*>((cmd.IdxOffset + first) * sizeof(ImDrawIdx)),
                                         GLint(cmd.VtxOffset));
                ++m_drawCalls;
            };
            unsigned first = 0;
            // Only the atlas can be plain: in another texture the same coordinates are ordinary
            // image content.
            bool plain = texture == m_fontTexture && IsPlain(vertices, indices, m_whitePixel);
            // For 12 indices holding two fills and then two glyph triangles, the change at t = 6
            // draws 0 to 6 plain, and the call after the loop draws 6 to 12 textured. Blending
            // depends on this order, so runs are not regrouped.
            for (unsigned t = 3; t < cmd.ElemCount; t += 3) {
                const bool next = texture == m_fontTexture && IsPlain(vertices, indices + t, m_whitePixel);
                if (next != plain) {
                    draw(first, t, plain);
                    first = t;
                    plain = next;
                }
            }
            draw(first, cmd.ElemCount, plain);
        }
    }
    // Culling and depth testing stay off and the last program stays bound; later drawing must set
    // what it needs.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

} // namespace engine
