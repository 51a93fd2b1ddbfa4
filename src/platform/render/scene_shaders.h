#pragma once

#include "platform/render/gl.h"

#include <string>

namespace engine {

/// GLSL of the screen tint (see ScreenTint) for any fragment shader: `Tint(c)` for a colour that is drawn or
/// blended, `TintAdded(c)` for light that is added, and `TintCover(uv)` and `TintKeep(uv)` for a pass that
/// lays the tint over a finished frame. Uniforms: uFlash, uVignette, uTintScale (1 / frame size in pixels).
/// Without `flash` the flash costs nothing per pixel and its cover is 0.
std::string TintGlsl(bool flash);

/// The programs the scene is drawn with, for one screen-tint variant.
struct ScenePrograms {
    GLuint mesh = 0;       ///< lit per pixel: round shapes and anything with a rim light
    GLuint faceted = 0;    ///< lit once per vertex: flat-faced shapes without a rim light
    GLuint shadow = 0;     ///< blob shadows
    GLuint glow = 0;       ///< additive glows
    GLuint background = 0; ///< the camera's background, behind everything drawn

    /// Builds all of them, with the colour flash compiled in or out; false (after log lines naming the
    /// failing program) when one fails, with none kept.
    bool Build(bool flash);
    void Delete();
    bool ok() const { return mesh != 0; }
};

} // namespace engine
