#pragma once

#include "platform/core/math.h"
#include "platform/render/color_grade.h"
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
    /// Sharpening is on: enhancement with some sharpness, no blur, and a quality level of at least
    /// kSharpenQuality (it needs the offscreen copy of the frame).
    bool sharpen = false;

    /// The scene must be drawn offscreen: blur and sharpening read neighbouring pixels.
    bool offscreen() const { return radialBlur || sharpen; }
    /// Something is laid over the finished scene: the flash or the vignette.
    bool overlay() const { return colorFlash || (enhance && vignette > 0.0f); }
    /// The flash and the vignette need a pass of their own: over the offscreen copy, which blur and
    /// sharpening read untinted, or while the flash is on. Otherwise the scene shaders apply the vignette.
    bool overlayPass() const { return overlay() && (offscreen() || colorFlash); }
    /// The enhancement's saturation and contrast, which the scene shaders apply as they draw.
    ColorGrade grade() const { return enhance ? ColorGrade{saturation, contrast} : ColorGrade{}; }
};

/// The lowest quality level that sharpens. Under software rendering the offscreen copy alone costs about
/// as much as the whole scene, so the default level keeps the frame on screen and only grades it.
constexpr int kSharpenQuality = 3;

/// The filters enabled on the camera's object (RadialBlur, ColorFlash, ImageEnhancement), at the current
/// quality level.
ScreenEffects ReadScreenEffects(const Camera& camera);

/// The screen passes. Only blur and sharpening need the scene in an offscreen target, read back by one
/// full-screen pass. The colour grade is applied by the scene shaders (see ColorGrade), and so is the
/// vignette when it is all there is to lay over the scene (it only scales each colour, so scaling each one
/// as it is drawn gives the same frame). The flash, and the vignette over an offscreen copy, are one
/// blended triangle over the finished scene. A frame with only the enhancement on therefore costs no pass
/// at all; the flash costs one blended triangle.
class ScreenPasses {
public:
    ScreenPasses() = default;
    ScreenPasses(const ScreenPasses&) = delete;
    ScreenPasses& operator=(const ScreenPasses&) = delete;
    ~ScreenPasses();

    /// False (after a log line) when the shader fails; frames then go straight to the screen.
    bool Init();
    /// Binds where the scene is drawn this frame: the offscreen target (resized to width x height pixels)
    /// when `effects` needs it, else the screen.
    void Begin(const ScreenEffects& effects, int width, int height);
    /// Copies the offscreen target to the screen through blur or sharpening when Begin chose it, then
    /// lays the flash and vignette over the screen.
    void End();
    /// True when the last Begin drew into the offscreen target.
    bool offscreenActive() const { return m_active; }
    /// The vignette the scene shaders apply this frame: 0 when End lays it over the scene. Valid after Begin.
    float sceneVignette() const {
        return m_effects.enhance && !(m_overlayProgram && m_effects.overlayPass()) ? m_effects.vignette : 0.0f;
    }
    /// Draw calls issued by the last End.
    int drawCalls() const { return m_drawCalls; }

private:
    void Resize(int width, int height);
    void DrawOverlay();

    ScreenEffects m_effects;
    bool m_active = false;
    int m_drawCalls = 0;
    int m_width = 0, m_height = 0;           // the offscreen target
    int m_frameWidth = 0, m_frameHeight = 0; // the screen this frame
    GLuint m_sharpenProgram = 0, m_blurProgram = 0, m_overlayProgram = 0, m_vao = 0;
    GLuint m_program = 0; ///< the sharpening program while the offscreen target works; 0 turns the filters off
    GLuint m_fbo = 0, m_color = 0, m_depth = 0;
};

} // namespace engine
