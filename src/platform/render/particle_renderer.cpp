/*
 * Draws particle sprites as instanced octagons in three modes that share a vertex shader. Init
 * compiles a program for each mode and sets up a vertex array pairing a fixed octagon with a
 * per-sprite buffer. Render has the particle system build its sprites, uploads both lists into
 * that buffer end to end, and Draw picks a run out of it by its first index. The vertex shader
 * works out grade and vignette, leaving the fragment shader at most the edge fade.
 */
#include "platform/render/particle_renderer.h"

#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/graphics/particle_system.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/shader.h"

#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <string>

namespace engine {
namespace {

// Everything but the round edge is worked out once per corner: a sprite is small against the screen, so the
// vignette hardly changes across it, and software rendering pays for every instruction per pixel.
const char* kVs = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCenterSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
uniform int uMode; // 0 painted, 1 added, 2 the cap over added light
uniform vec2 uGrade;
uniform float uVignette;
out vec2 vCorner;
flat out vec4 vColor;
void main() {
    vCorner = aCorner;
    vec3 world = iCenterSize.xyz + (uCamRight * aCorner.x + uCamUp * aCorner.y) * (iCenterSize.w * 0.5);
    gl_Position = uViewProj * vec4(world, 1.0);
    vec2 d = gl_Position.xy / gl_Position.w * 0.5;
    float keep = 1.0 - uVignette * smoothstep(0.1, 0.5, dot(d, d));
    vec3 c = iColor.rgb;
    vec3 grey = vec3(dot(c, vec3(0.299, 0.587, 0.114)));
    if (uMode == 2) {
        vColor = vec4(vec3(keep), 1.0);
    } else if (uMode == 1) {
        vColor = vec4(max(mix(grey, c, uGrade.x) * uGrade.y, vec3(0.0)) * iColor.a * keep, 1.0);
    } else {
        vColor = vec4(clamp((mix(grey, c, uGrade.x) - 0.5) * uGrade.y + 0.5, 0.0, 1.0) * keep, iColor.a);
    }
}
)";

// The grade as the scene shaders apply it: painted colours take all of it, added light only its scaling (its
// offset is already in what it lands on). The edge fades without a square root. One program a mode, as
// software rendering would run every branch of a choice on every pixel; the cap needs no fade.
const char* kFs = R"(in vec2 vCorner;
flat in vec4 vColor;
out vec4 fragColor;
void main() {
#if MODE == 2
    fragColor = vColor;
#else
    float f = clamp((1.0 - dot(vCorner, vCorner)) * 1.8, 0.0, 1.0);
#if MODE == 1
    fragColor = vec4(vColor.rgb * f, 1.0);
#else
    fragColor = vec4(vColor.rgb, vColor.a * f);
#endif
#endif
}
)";

// An octagon around the unit circle: a sixth fewer pixels than a square, none of them inside the circle lost.
constexpr int kCorners = 8;

} // namespace

ParticleRenderer::~ParticleRenderer() {
    glDeleteVertexArrays(1, &m_vao);
    const GLuint buffers[] = {m_quad, m_buffer};
    glDeleteBuffers(2, buffers);
    for (GLuint p : m_programs) {
        glDeleteProgram(p);
    }
}

bool ParticleRenderer::Init() {
    const char* names[kModes] = {"painted particles", "added particles", "particle cap"};
    for (int mode = 0; mode < kModes; ++mode) {
        // GLSL wants #version ahead of any other code, so it goes in front here, together with
        // MODE, and kFs starts without it. Mode 1 begins "#version 330 core", then "#define MODE
        // 1".
        const std::string fs = "#version 330 core\n#define MODE " + std::to_string(mode) + "\n" + kFs;
        m_programs[size_t(mode)] = BuildProgram(names[mode], kVs, fs.c_str());
        if (!m_programs[size_t(mode)]) {
            return false;
        }
        glUseProgram(m_programs[size_t(mode)]);
        glUniform1i(glGetUniformLocation(m_programs[size_t(mode)], "uMode"), mode);
    }
    glUseProgram(0);
    float corners[2 * kCorners];
    // The corners lie outside the unit circle so that the edges just touch it: the middle of an
    // edge is reach * cos(22.5 degrees) = 1 from the centre. With reach about 1.082, corner 0 at
    // 22.5 degrees lands on (1, 0.414). A reach of 1 would cut slices off the round sprite.
    const float reach = 1.0f / std::cos(3.14159265f / float(kCorners));
    for (int i = 0; i < kCorners; ++i) {
        const float a = (float(i) + 0.5f) * 2.0f * 3.14159265f / float(kCorners);
        corners[2 * i] = std::cos(a) * reach;
        corners[2 * i + 1] = std::sin(a) * reach;
    }
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_quad);
    glGenBuffers(1, &m_buffer);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_quad);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    // Attributes 1 and 2 advance once per sprite, not once per corner. Their pointers are left to
    // Draw, since they depend on where a run starts.
    for (GLuint i = 1; i <= 2; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    return true;
}

void ParticleRenderer::Render(ParticleSystem& particles, const Camera& camera, const SceneRenderer& scene, int width,
                              int height) {
    m_drawCalls = 0;
    const ColorGrade& grade = scene.grade;
    const float vignette = scene.vignette;
    particles.BuildSprites(camera.transform().position());
    const auto& alpha = particles.alpha();
    const auto& additive = particles.additive();
    // Init builds the cap last and stops at the first failure, so a cap program that exists means
    // the other two do as well.
    if (!m_programs[kCap] || (alpha.empty() && additive.empty())) {
        return;
    }
    // The rect holds fractions of the framebuffer: x 0.5 and width 0.5 of 1280 pixels give a
    // viewport starting at 640 and 640 wide.
    const Vec4 r = camera.rect;
    glViewport(GLint(r.x * float(width)), GLint(r.y * float(height)), GLsizei(r.z * float(width)),
               GLsizei(r.w * float(height)));
    const Mat4 viewProj = SceneRenderer::ViewProjection(camera);
    for (GLuint p : m_programs) {
        glUseProgram(p);
        glUniformMatrix4fv(glGetUniformLocation(p, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(glGetUniformLocation(p, "uCamRight"), 1, glm::value_ptr(camera.transform().right()));
        glUniform3fv(glGetUniformLocation(p, "uCamUp"), 1, glm::value_ptr(camera.transform().up()));
        glUniform2f(glGetUniformLocation(p, "uGrade"), grade.saturation, grade.contrast);
        glUniform1f(glGetUniformLocation(p, "uVignette"), vignette);
    }

    // One upload: the painted sprites first, the added ones after them.
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr((alpha.size() + additive.size()) * sizeof(ParticleSprite)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(alpha.size() * sizeof(ParticleSprite)), alpha.data());
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(alpha.size() * sizeof(ParticleSprite)),
                    GLsizeiptr(additive.size() * sizeof(ParticleSprite)), additive.data());

    glBindVertexArray(m_vao);
    glEnable(GL_DEPTH_TEST);
    scene.UseFrameDepth();
    // If sprites wrote depth, the faded edge of a painted one would hide an added one farther
    // away, which is drawn after it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Draw(kAlpha, 0, alpha.size());
    // The shader has already multiplied in alpha and the edge fade, so the colour is summed as it
    // stands, in whatever order.
    glBlendFunc(GL_ONE, GL_ONE);
    Draw(kAdditive, alpha.size(), additive.size());
    if (vignette > 0.0f) {
        // GL_MIN keeps the smaller of the drawn and the stored value in each channel and ignores
        // the blend factors. With a vignette of 0.3, keep is 0.7 in the corner of the view, so
        // light that summed to 0.9 there comes back to 0.7.
        glBlendEquation(GL_MIN);
        Draw(kCap, alpha.size(), additive.size());
        glBlendEquation(GL_FUNC_ADD);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthRange(0.0, 1.0);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

// Draws `count` sprites from index `first` of the shared buffer. GL 3.3 has no base instance, so
// the start goes into the attribute pointers: after 100 painted sprites the added ones begin at
// 100 * sizeof(ParticleSprite). The caller must have m_vao and m_buffer bound, as the pointers
// refer to the bound array buffer.
void ParticleRenderer::Draw(int mode, size_t first, size_t count) {
    if (count == 0) {
        return;
    }
    glUseProgram(m_programs[size_t(mode)]);
    const size_t base = first * sizeof(ParticleSprite);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleSprite), reinterpret_cast<const void*>(base));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleSprite),
                          reinterpret_cast<const void*>(base + sizeof(Vec4)));
    glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, kCorners, GLsizei(count));
    ++m_drawCalls;
}

} // namespace engine
