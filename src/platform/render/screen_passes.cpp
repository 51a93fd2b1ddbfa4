/*
 * Runs the full-screen effects around the scene draw. Once a frame the camera's effect components
 * are read into a plain ScreenEffects, Begin picks the framebuffer the scene is drawn into, and
 * End puts the result on the screen. When a filter is wanted the scene goes to an offscreen colour
 * texture, which End draws back through the blur or the sharpening program; otherwise it lands on
 * the default framebuffer directly. Flash and vignette can follow as one blended triangle. Begin
 * stores the effects and frame size that End relies on, so the two must be called in that order,
 * after Init.
 */
#include "platform/render/screen_passes.h"

#include "platform/camera/camera.h"
#include "platform/camera/color_flash.h"
#include "platform/camera/image_enhancement.h"
#include "platform/camera/quality_settings.h"
#include "platform/camera/radial_blur.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/shader.h"

#include <algorithm>
#include <string>

namespace engine {
namespace {

// Vertices 0, 1 and 2 get p = (0,0), (2,0) and (0,2), which become clip positions (-1,-1), (3,-1)
// and (-1,3). The visible part of that triangle has vUv running from 0 to 1.
const char* kVs = R"(#version 330 core
out vec2 vUv;
void main() {
    // One triangle covering the screen, no vertex buffer.
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Blur or sharpening from the offscreen copy, each a program of its own: software rendering runs both sides
// of a branch for every pixel, so one program with a branch paid for the blur's taps on every sharpened
// pixel. The copy is already graded, and grading commutes with both.
const char* kFilterFs = R"(in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uBlurCenter;
uniform float uBlurStrength;
uniform int uBlurSamples;
uniform float uSharpness;
out vec4 fragColor;
void main() {
    vec3 c;
#if defined(BLUR)
    // Taps toward the centre; a quarter of the way there at full strength still reads as speed.
    vec2 toCenter = (uBlurCenter - vUv) * (uBlurStrength * 0.25);
    c = vec3(0.0);
    for (int i = 0; i < uBlurSamples; ++i) {
        c += texture(uScene, vUv + toCenter * (float(i) / float(uBlurSamples - 1))).rgb;
    }
    c /= float(uBlurSamples);
#else
    // Whole texels: fetches skip the filtering that software rendering pays for on every tap.
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(uScene, 0) - 1;
    c = texelFetch(uScene, p, 0).rgb;
    vec3 n = texelFetch(uScene, min(p + ivec2(1, 0), last), 0).rgb
           + texelFetch(uScene, max(p - ivec2(1, 0), ivec2(0)), 0).rgb
           + texelFetch(uScene, min(p + ivec2(0, 1), last), 0).rgb
           + texelFetch(uScene, max(p - ivec2(0, 1), ivec2(0)), 0).rgb;
    c += (c - n * 0.25) * uSharpness;
#endif
    fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

// Flash then vignette over the screen in one blend (ONE, SRC_ALPHA): dst * (1 - a) * v + flash * a * v.
const char* kOverlayFs = R"(#version 330 core
in vec2 vUv;
uniform int uFlash;
uniform vec4 uFlashColor; // graded rgb, cover
uniform float uVignette;
out vec4 fragColor;
void main() {
    float a = 0.0;
    if (uFlash != 0) {
        // Strongest at the edges so the fighter in the middle stays readable.
        float edge = smoothstep(0.2, 0.75, length(vUv - 0.5));
        a = clamp(uFlashColor.a * (0.4 + edge), 0.0, 1.0);
    }
    vec2 d = vUv - 0.5;
    float v = 1.0 - uVignette * smoothstep(0.1, 0.5, dot(d, d));
    fragColor = vec4(clamp(uFlashColor.rgb, 0.0, 1.0) * a * v, (1.0 - a) * v);
}
)";

} // namespace

// A component that is missing or inactive leaves its fields at the ScreenEffects defaults. The
// blur has to be read before the enhancement, because sharpening is decided from radialBlur.
ScreenEffects ReadScreenEffects(const Camera& camera) {
    ScreenEffects e;
    const GameObject& go = camera.gameObject();
    if (const auto* blur = go.GetComponent<RadialBlur>(); blur && blur->isActiveAndEnabled()) {
        e.radialBlur = blur->strength > 0.0f;
        e.blurStrength = std::clamp(blur->strength, 0.0f, 1.0f);
        e.blurCenter = blur->center;
        // The shader divides by the sample count minus one, so fewer than 2 would divide by zero.
        // The upper bound limits the texture fetches per pixel.
        e.blurSamples = std::clamp(blur->samples, 2, 16);
    }
    if (const auto* flash = go.GetComponent<ColorFlash>(); flash && flash->isActiveAndEnabled()) {
        e.colorFlash = true;
        e.flashColor = flash->currentColor();
    }
    if (const auto* enhance = go.GetComponent<ImageEnhancement>(); enhance && enhance->isActiveAndEnabled()) {
        e.enhance = true;
        e.saturation = enhance->saturation;
        e.contrast = enhance->contrast;
        e.sharpness = std::clamp(enhance->sharpness, 0.0f, 1.0f);
        e.vignette = std::clamp(enhance->vignette, 0.0f, 1.0f);
        // Blur and sharpening exclude each other: End draws with a single filter program, and blur
        // wins.
        e.sharpen = e.sharpness > 0.0f && !e.radialBlur && QualitySettings::GetQualityLevel() >= kSharpenQuality;
    }
    return e;
}

// Needs the GL context still current. m_program is not deleted here, since it only ever repeats
// the name of m_sharpenProgram.
ScreenPasses::~ScreenPasses() {
    glDeleteFramebuffers(1, &m_fbo);
    glDeleteTextures(1, &m_color);
    glDeleteRenderbuffers(1, &m_depth);
    glDeleteVertexArrays(1, &m_vao);
    for (GLuint p : {m_sharpenProgram, m_blurProgram, m_overlayProgram}) {
        glDeleteProgram(p);
    }
}

bool ScreenPasses::Init() {
    const std::string filter = kFilterFs;
    // GLSL wants the version line first, so it is prepended here and the BLUR define goes between
    // it and the shared source.
    m_sharpenProgram = BuildProgram("screen sharpening", kVs, ("#version 330 core\n" + filter).c_str());
    m_blurProgram = BuildProgram("screen blur", kVs, ("#version 330 core\n#define BLUR\n" + filter).c_str());
    // Serves as the switch for offscreen rendering: nonzero only if both filters built, and Resize
    // clears it when the target cannot be used.
    m_program = m_sharpenProgram && m_blurProgram ? m_sharpenProgram : 0;
    m_overlayProgram = BuildProgram("screen overlay", kVs, kOverlayFs);
    // The core profile refuses to draw without a bound vertex array, even when the shader reads no
    // attributes.
    glGenVertexArrays(1, &m_vao);
    return m_program != 0 && m_overlayProgram != 0;
}

void ScreenPasses::Resize(int width, int height) {
    if (width == m_width && height == m_height && m_fbo) {
        return;
    }
    m_width = width;
    m_height = height;
    // The object names are made once; a later size change only gives the same objects new storage.
    if (!m_fbo) {
        glGenFramebuffers(1, &m_fbo);
        glGenTextures(1, &m_color);
        glGenRenderbuffers(1, &m_depth);
    }
    glBindTexture(GL_TEXTURE_2D, m_color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has no mipmaps, and the default minifying filter would make it incomplete. Blur
    // taps also fall between texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Line("screen passes: offscreen target " + std::to_string(width) + "x" + std::to_string(height) +
                  " incomplete; filters off");
        // Nothing but Init sets this again, so the filters stay off for later frames too, while
        // the overlay still works.
        m_program = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ScreenPasses::Begin(const ScreenEffects& effects, int width, int height) {
    m_effects = effects;
    // Kept even when no filter runs, because the overlay takes its viewport from them.
    m_frameWidth = width;
    m_frameHeight = height;
    m_active = m_program && effects.offscreen() && width > 0 && height > 0;
    if (m_active) {
        Resize(width, height);
        // Resize may just have cleared m_program; the scene then goes straight to the screen.
        m_active = m_program != 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_active ? m_fbo : 0);
}

void ScreenPasses::End() {
    m_drawCalls = 0;
    if (m_active) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, m_width, m_height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        const ScreenEffects& e = m_effects;
        const GLuint program = e.radialBlur ? m_blurProgram : m_sharpenProgram;
        glUseProgram(program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_color);
        // Each program uses only its own half of these uniforms. The others have location -1,
        // which GL ignores, so one list serves both.
        glUniform1i(glGetUniformLocation(program, "uScene"), 0);
        glUniform2f(glGetUniformLocation(program, "uBlurCenter"), e.blurCenter.x, e.blurCenter.y);
        glUniform1f(glGetUniformLocation(program, "uBlurStrength"), e.blurStrength);
        glUniform1i(glGetUniformLocation(program, "uBlurSamples"), e.blurSamples);
        // A texel of 0.6 whose neighbours average 0.5 becomes 0.65 at sharpness 0.5; at 0 the copy
        // passes through unchanged.
        glUniform1f(glGetUniformLocation(program, "uSharpness"), e.sharpen ? e.sharpness : 0.0f);
        glBindVertexArray(m_vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        ++m_drawCalls;
    }
    // Comes after the filter, so flash and vignette are neither blurred nor sharpened.
    if (m_overlayProgram && m_effects.overlayPass() && m_frameWidth > 0 && m_frameHeight > 0) {
        DrawOverlay();
    }
}

void ScreenPasses::DrawOverlay() {
    const ScreenEffects& e = m_effects;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, m_frameWidth, m_frameHeight);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // With a cover of 0.5, the middle of the screen has a = 0.5 * 0.4 = 0.2 and v = 1, so it keeps
    // 0.8 of its colour and gains 0.2 of the flash. The separate alpha factors leave the
    // framebuffer's alpha untouched.
    glBlendFuncSeparate(GL_ONE, GL_SRC_ALPHA, GL_ZERO, GL_ONE);
    glUseProgram(m_overlayProgram);
    // The flash colour is graded like everything the scene drew, so the blend matches grading the result.
    const Vec3 flash = e.grade().Apply(Vec3(e.flashColor));
    glUniform1i(glGetUniformLocation(m_overlayProgram, "uFlash"), e.colorFlash);
    glUniform4f(glGetUniformLocation(m_overlayProgram, "uFlashColor"), flash.x, flash.y, flash.z, e.flashColor.w);
    glUniform1f(glGetUniformLocation(m_overlayProgram, "uVignette"), e.enhance ? e.vignette : 0.0f);
    glBindVertexArray(m_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Depth testing stays off and the blend function stays as set above, so a later pass must set
    // what it needs.
    glDisable(GL_BLEND);
    ++m_drawCalls;
}

} // namespace engine
