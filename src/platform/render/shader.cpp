/*
 * Compile turns one stage's source into a shader object, and BuildProgram links two of them into a
 * program. Zero stands for failure throughout, and each failing path deletes the GL objects made
 * so far, so the caller has nothing to clean up. A GL context must be current.
 */
#include "platform/render/shader.h"

#include "platform/core/log.h"

#include <string>

namespace engine {
namespace {

GLuint Compile(std::string_view name, GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char message[1024] = {};
        // GL cuts the log to the buffer size and terminates it.
        glGetShaderInfoLog(shader, sizeof message, nullptr, message);
        Log::Line("shader " + std::string(name) + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                  " does not compile, not drawn: " + message);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GLuint BuildProgram(std::string_view name, const char* vertexSource, const char* fragmentSource) {
    const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    // A failed vertex stage skips the fragment stage, so only one failure is logged. The delete
    // below then gets 0, which GL ignores.
    const GLuint fs = vs ? Compile(name, GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them when the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char message[1024] = {};
        glGetProgramInfoLog(program, sizeof message, nullptr, message);
        Log::Line("shader " + std::string(name) + " does not link, not drawn: " + message);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

} // namespace engine
