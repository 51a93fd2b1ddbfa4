#pragma once

#include "platform/core/math.h"
#include "platform/render/gl.h"

namespace engine {

class Camera;

/// The screen filters of the main camera for one frame, as read from its effect components.
struct ScreenEffects {
    bool radialBlur = false;
    Vec2 blurCenter{0.5f, 0.5f}; ///< viewport 0 to 1, origin bottom left
    float blurStrength = 0.35f;  ///< 0 (none) to 1
    int blurSamples = 8;         ///< 2 to 16

    bool colorFlash = false;
    Vec4 flashColor{1.0f, 0.15f, 0.05f, 0.35f}; ///< rgb tint, alpha: cover this frame, 0 to 1

    bool enhance = false;
    float saturation = 1.15f; ///< 1: unchanged
    float contrast = 1.08f;   ///< 1: unchanged
    float sharpness = 0.4f;   ///< 0: none, to 1
    float vignette = 0.2f;    ///< 0: none, to 1

    bool any() const { return radialBlur || colorFlash || enhance; }
};

/// The filters enabled on the camera's object (RadialBlur, ColorFlash, ImageEnhancement).
ScreenEffects ReadScreenEffects(const Camera& camera);

/// The chain of screen passes. When a frame has any filter on, the scene is drawn into an offscreen
/// target and one full-screen pass applies blur, then flash, then enhancement on the way to the screen;
/// otherwise the scene goes straight to the screen and the chain costs nothing.
class ScreenPasses {
public:
    ScreenPasses() = default;
    ScreenPasses(const ScreenPasses&) = delete;
    ScreenPasses& operator=(const ScreenPasses&) = delete;
    ~ScreenPasses();

    /// False (after a log line) when the shader fails; frames then go straight to the screen.
    bool Init();
    /// Binds where the scene is drawn this frame: the offscreen target (resized to width x height pixels)
    /// when `effects` has something on, else the screen.
    void Begin(const ScreenEffects& effects, int width, int height);
    /// Runs the passes into the screen when Begin chose the offscreen target.
    void End();

private:
    void Resize(int width, int height);

    ScreenEffects m_effects;
    bool m_active = false;
    int m_width = 0, m_height = 0;
    GLuint m_program = 0, m_vao = 0;
    GLuint m_fbo = 0, m_color = 0, m_depth = 0;
};

} // namespace engine
