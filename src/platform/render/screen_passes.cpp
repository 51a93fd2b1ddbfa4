#include "platform/render/screen_passes.h"

#include "platform/camera/camera.h"
#include "platform/camera/color_flash.h"
#include "platform/camera/image_enhancement.h"
#include "platform/camera/radial_blur.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/shader.h"

#include <algorithm>

namespace engine {
namespace {

const char* kVs = R"(#version 330 core
out vec2 vUv;
void main() {
    // One triangle covering the screen, no vertex buffer.
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;
uniform int uBlur;
uniform vec2 uBlurCenter;
uniform float uBlurStrength;
uniform int uBlurSamples;
uniform int uFlash;
uniform vec4 uFlashColor;
uniform int uEnhance;
uniform vec4 uEnhanceParams; // saturation, contrast, sharpness, vignette
out vec4 fragColor;
void main() {
    vec3 c;
    if (uBlur != 0) {
        // Taps toward the centre; a quarter of the way there at full strength still reads as speed.
        vec2 toCenter = (uBlurCenter - vUv) * (uBlurStrength * 0.25);
        c = vec3(0.0);
        for (int i = 0; i < uBlurSamples; ++i) {
            c += texture(uScene, vUv + toCenter * (float(i) / float(uBlurSamples - 1))).rgb;
        }
        c /= float(uBlurSamples);
    } else {
        c = texture(uScene, vUv).rgb;
    }
    // Sharpening a blurred frame only brings back fringes, and the taps are the costly part.
    if (uEnhance != 0 && uBlur == 0 && uEnhanceParams.z > 0.0) {
        vec3 n = texture(uScene, vUv + vec2(uTexel.x, 0.0)).rgb + texture(uScene, vUv - vec2(uTexel.x, 0.0)).rgb
               + texture(uScene, vUv + vec2(0.0, uTexel.y)).rgb + texture(uScene, vUv - vec2(0.0, uTexel.y)).rgb;
        c += (c - n * 0.25) * uEnhanceParams.z;
    }
    if (uFlash != 0) {
        // Strongest at the edges so the fighter in the middle stays readable.
        float edge = smoothstep(0.2, 0.75, length(vUv - 0.5));
        c = mix(c, uFlashColor.rgb, clamp(uFlashColor.a * (0.4 + edge), 0.0, 1.0));
    }
    if (uEnhance != 0) {
        float luma = dot(c, vec3(0.299, 0.587, 0.114));
        c = mix(vec3(luma), c, uEnhanceParams.x);
        c = (c - 0.5) * uEnhanceParams.y + 0.5;
        vec2 d = vUv - 0.5;
        c *= 1.0 - uEnhanceParams.w * smoothstep(0.1, 0.5, dot(d, d));
    }
    fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

} // namespace

ScreenEffects ReadScreenEffects(const Camera& camera) {
    ScreenEffects e;
    const GameObject& go = camera.gameObject();
    if (const auto* blur = go.GetComponent<RadialBlur>(); blur && blur->isActiveAndEnabled()) {
        e.radialBlur = blur->strength > 0.0f;
        e.blurStrength = std::clamp(blur->strength, 0.0f, 1.0f);
        e.blurCenter = blur->center;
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
    }
    return e;
}

ScreenPasses::~ScreenPasses() {
    glDeleteFramebuffers(1, &m_fbo);
    glDeleteTextures(1, &m_color);
    glDeleteRenderbuffers(1, &m_depth);
    glDeleteVertexArrays(1, &m_vao);
    glDeleteProgram(m_program);
}

bool ScreenPasses::Init() {
    m_program = BuildProgram("screen passes", kVs, kFs);
    glGenVertexArrays(1, &m_vao);
    return m_program != 0;
}

void ScreenPasses::Resize(int width, int height) {
    if (width == m_width && height == m_height && m_fbo) {
        return;
    }
    m_width = width;
    m_height = height;
    if (!m_fbo) {
        glGenFramebuffers(1, &m_fbo);
        glGenTextures(1, &m_color);
        glGenRenderbuffers(1, &m_depth);
    }
    glBindTexture(GL_TEXTURE_2D, m_color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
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
        glDeleteProgram(m_program);
        m_program = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ScreenPasses::Begin(const ScreenEffects& effects, int width, int height) {
    m_effects = effects;
    m_active = m_program && effects.any() && width > 0 && height > 0;
    if (m_active) {
        Resize(width, height);
        m_active = m_program != 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_active ? m_fbo : 0);
}

void ScreenPasses::End() {
    if (!m_active) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, m_width, m_height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(m_program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_color);
    const ScreenEffects& e = m_effects;
    glUniform1i(glGetUniformLocation(m_program, "uScene"), 0);
    glUniform2f(glGetUniformLocation(m_program, "uTexel"), 1.0f / float(m_width), 1.0f / float(m_height));
    glUniform1i(glGetUniformLocation(m_program, "uBlur"), e.radialBlur);
    glUniform2f(glGetUniformLocation(m_program, "uBlurCenter"), e.blurCenter.x, e.blurCenter.y);
    glUniform1f(glGetUniformLocation(m_program, "uBlurStrength"), e.blurStrength);
    glUniform1i(glGetUniformLocation(m_program, "uBlurSamples"), e.blurSamples);
    glUniform1i(glGetUniformLocation(m_program, "uFlash"), e.colorFlash);
    glUniform4f(glGetUniformLocation(m_program, "uFlashColor"), e.flashColor.x, e.flashColor.y, e.flashColor.z,
                e.flashColor.w);
    glUniform1i(glGetUniformLocation(m_program, "uEnhance"), e.enhance);
    glUniform4f(glGetUniformLocation(m_program, "uEnhanceParams"), e.saturation, e.contrast, e.sharpness, e.vignette);
    glBindVertexArray(m_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

} // namespace engine
