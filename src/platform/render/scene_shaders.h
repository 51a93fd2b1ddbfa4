#pragma once

#include "platform/render/gl.h"

namespace engine {

/// The programs the scene is drawn with. Every one scales what it writes by the vignette.
struct ScenePrograms {
    GLuint mesh = 0;       ///< lit per pixel: round shapes and anything with a rim light
    GLuint faceted = 0;    ///< lit once per vertex: flat-faced shapes without a rim light, the sea's facets
    GLuint tiles = 0;      ///< lit once per vertex with flagstones drawn per pixel
    GLuint bricks = 0;     ///< lit once per vertex with bricks drawn per pixel
    GLuint shadow = 0;     ///< blob shadows
    GLuint contact = 0;    ///< the darkening round the foot of walls
    GLuint glow = 0;       ///< additive glows
    GLuint glowCap = 0;    ///< caps what the glows added at the vignette's white
    GLuint background = 0; ///< the camera's background, behind everything drawn

    /// Builds all of them; false (after log lines naming the failing program) when one fails, with none kept.
    bool Build();
    void Delete();
    bool ok() const { return mesh != 0; }
};

} // namespace engine
