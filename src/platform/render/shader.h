#pragma once

#include "platform/render/gl.h"

#include <string_view>

namespace engine {

/// Compiles and links a GLSL 330 core program. Returns 0, after one log line naming the program and the
/// compiler's message, when either stage fails; the caller then skips what the program would draw.
/// The caller owns the program (glDeleteProgram).
GLuint BuildProgram(std::string_view name, const char* vertexSource, const char* fragmentSource);

} // namespace engine
