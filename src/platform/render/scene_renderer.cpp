#include "platform/render/scene_renderer.h"

#include "platform/camera/camera.h"
#include "platform/camera/camera_shake.h"
#include "platform/core/game_object.h"
#include "platform/render/shader.h"

#include <glm/gtc/type_ptr.hpp>

#include <string>

namespace engine {
namespace {

const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmission;
layout(location = 8) in vec4 iRim;
layout(location = 9) in vec4 iParams;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
flat out vec4 vColor;
flat out vec3 vEmission;
flat out vec3 vRim;
flat out float vGray;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 world = m * vec4(aPos, 1.0);
    // Inverse-transpose of rotation x scale without an inverse: divide by the squared axis scales.
    vec3 s2 = vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz));
    vNormal = mat3(m) * (aNormal / max(s2, vec3(1e-8)));
    vWorld = world.xyz;
    vColor = iColor;
    vEmission = iEmission.rgb;
    vRim = iRim.rgb;
    vGray = iParams.x;
    gl_Position = uViewProj * world;
}
)";

// The colour grade every scene shader applies as it writes a colour (shared by the mesh and shadow passes).
const std::string kGradeGlsl = R"(uniform vec2 uGrade; // saturation, contrast: see ColorGrade
vec3 Grade(vec3 c) {
    c = mix(vec3(dot(c, vec3(0.299, 0.587, 0.114))), c, uGrade.x);
    return (c - 0.5) * uGrade.y + 0.5;
}
)";

const std::string kMeshFs = std::string(R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
flat in vec4 vColor;
flat in vec3 vEmission;
flat in vec3 vRim;
flat in float vGray;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uCameraPos;
)") + kGradeGlsl + R"(out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uCameraPos - vWorld);
    // Half-Lambert keeps the unlit side readable: a small screen has no room for black shapes.
    float wrap = dot(n, -uLightDir) * 0.5 + 0.5;
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 base = vColor.rgb;
    if (vGray > 0.5) {
        base = vec3(dot(base, vec3(0.299, 0.587, 0.114)));
    }
    vec3 c = base * (ambient + uLightColor * wrap * wrap);
    float fresnel = pow(1.0 - clamp(dot(n, toEye), 0.0, 1.0), 3.0);
    c += vRim * fresnel + vEmission;
    fragColor = vec4(clamp(Grade(pow(max(c, vec3(0.0)), vec3(1.0 / 2.2))), 0.0, 1.0), vColor.a);
}
)";

const char* kShadowVs = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCenterRadius;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
out vec2 vCorner;
flat out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = iColor;
    vec3 world = iCenterRadius.xyz + vec3(aCorner.x, 0.0, aCorner.y) * iCenterRadius.w;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const std::string kShadowFs = std::string(R"(#version 330 core
in vec2 vCorner;
flat in vec4 vColor;
)") + kGradeGlsl + R"(out vec4 fragColor;
void main() {
    float d = length(vCorner);
    fragColor = vec4(clamp(Grade(vColor.rgb), 0.0, 1.0), vColor.a * (1.0 - smoothstep(0.25, 1.0, d)));
}
)";

const char* kGlowVs = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCenterRadius;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vCorner;
flat out vec3 vColor;
void main() {
    vCorner = aCorner;
    vColor = iColor.rgb;
    vec3 world = iCenterRadius.xyz + (uCamRight * aCorner.x + uCamUp * aCorner.y) * iCenterRadius.w;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Glows are added, so they take only the grade's scaling; its offset is already in what they land on.
const char* kGlowFs = R"(#version 330 core
in vec2 vCorner;
flat in vec3 vColor;
uniform vec2 uGrade;
out vec4 fragColor;
void main() {
    float f = max(0.0, 1.0 - length(vCorner));
    vec3 c = vColor * f * f * 0.8;
    c = mix(vec3(dot(c, vec3(0.299, 0.587, 0.114))), c, uGrade.x) * uGrade.y;
    fragColor = vec4(max(c, vec3(0.0)), 1.0);
}
)";

constexpr GLsizei kInstanceStride = sizeof(DrawInstance);
constexpr GLsizei kSpriteStride = sizeof(SpriteInstance);

void PointInstanceAttributes(size_t firstInstance) {
    const size_t base = firstInstance * sizeof(DrawInstance);
    for (GLuint i = 0; i < 8; ++i) {
        glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                              reinterpret_cast<const void*>(base + i * sizeof(Vec4)));
    }
}

void PointSpriteAttributes(size_t firstSprite) {
    const size_t base = firstSprite * sizeof(SpriteInstance);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, kSpriteStride, reinterpret_cast<const void*>(base));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, kSpriteStride, reinterpret_cast<const void*>(base + sizeof(Vec4)));
}

} // namespace

SceneRenderer::~SceneRenderer() {
    for (GpuMesh& m : m_meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    glDeleteVertexArrays(1, &m_spriteVao);
    const GLuint buffers[] = {m_instanceBuffer, m_spriteQuad, m_spriteBuffer};
    glDeleteBuffers(3, buffers);
    glDeleteProgram(m_meshProgram);
    glDeleteProgram(m_shadowProgram);
    glDeleteProgram(m_glowProgram);
}

bool SceneRenderer::Init() {
    m_meshProgram = BuildProgram("mesh", kMeshVs, kMeshFs.c_str());
    m_shadowProgram = BuildProgram("blob shadow", kShadowVs, kShadowFs.c_str());
    m_glowProgram = BuildProgram("glow", kGlowVs, kGlowFs);
    if (!m_meshProgram || !m_shadowProgram || !m_glowProgram) {
        return false;
    }
    glGenBuffers(1, &m_instanceBuffer);
    for (int k = 0; k < kPrimitiveKindCount; ++k) {
        const MeshData& data = PrimitiveMesh(PrimitiveKind(k));
        GpuMesh& m = m_meshes[size_t(k)];
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
                     GL_STATIC_DRAW);
        m.indexCount = GLsizei(data.indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
        for (GLuint i = 0; i < 8; ++i) {
            glEnableVertexAttribArray(2 + i);
            glVertexAttribDivisor(2 + i, 1);
        }
    }

    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &m_spriteVao);
    glGenBuffers(1, &m_spriteQuad);
    glGenBuffers(1, &m_spriteBuffer);
    glBindVertexArray(m_spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_spriteQuad);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, m_spriteBuffer);
    for (GLuint i = 1; i <= 2; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    return true;
}

void SceneRenderer::Render(const Camera& camera, const RenderQueue& queue, int width, int height) {
    m_drawCalls = 0;
    const Vec4 r = camera.rect;
    glViewport(GLint(r.x * float(width)), GLint(r.y * float(height)), GLsizei(r.z * float(width)),
               GLsizei(r.w * float(height)));
    glEnable(GL_SCISSOR_TEST);
    glScissor(GLint(r.x * float(width)), GLint(r.y * float(height)), GLsizei(r.z * float(width)),
              GLsizei(r.w * float(height)));
    const Vec3 bg = glm::clamp(grade.Apply(glm::pow(Vec3(camera.backgroundColor), Vec3(1.0f / 2.2f))), 0.0f, 1.0f);
    glClearColor(bg.x, bg.y, bg.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    const auto mark = [this](const char* pass) {
        if (timer) {
            timer->Mark(pass);
        }
    };
    mark("clear");
    if (!m_meshProgram) {
        return;
    }

    Mat4 view = camera.viewMatrix();
    if (const auto* shake = camera.GetComponent<CameraShake>(); shake && shake->isActiveAndEnabled()) {
        view = glm::inverse(shake->offsetMatrix()) * view;
    }
    const Mat4 viewProj = camera.projectionMatrix(camera.aspect()) * view;
    const Vec3 eye = camera.transform().position();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    glUseProgram(m_meshProgram);
    glUniformMatrix4fv(glGetUniformLocation(m_meshProgram, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(glGetUniformLocation(m_meshProgram, "uLightDir"), 1, glm::value_ptr(lighting.direction));
    glUniform3fv(glGetUniformLocation(m_meshProgram, "uLightColor"), 1, glm::value_ptr(lighting.color));
    glUniform3fv(glGetUniformLocation(m_meshProgram, "uSky"), 1, glm::value_ptr(lighting.skyAmbient));
    glUniform3fv(glGetUniformLocation(m_meshProgram, "uGround"), 1, glm::value_ptr(lighting.groundAmbient));
    glUniform3fv(glGetUniformLocation(m_meshProgram, "uCameraPos"), 1, glm::value_ptr(eye));
    glUniform2f(glGetUniformLocation(m_meshProgram, "uGrade"), grade.saturation, grade.contrast);

    const auto& instances = queue.instances();
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(DrawInstance)), instances.data(),
                 GL_STREAM_DRAW);

    const auto drawBatch = [&](const DrawBatch& b) {
        const GpuMesh& m = m_meshes[size_t(b.mesh)];
        glBindVertexArray(m.vao);
        PointInstanceAttributes(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.count));
        ++m_drawCalls;
    };
    for (const DrawBatch& b : queue.batches()) {
        if (!b.transparent) {
            drawBatch(b);
        }
    }
    mark("opaque");

    // Everything that blends: shadows over the ground, then see-through shapes, then glows added last.
    m_sprites.assign(queue.shadows().begin(), queue.shadows().end());
    m_sprites.insert(m_sprites.end(), queue.glows().begin(), queue.glows().end());
    glBindBuffer(GL_ARRAY_BUFFER, m_spriteBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_sprites.size() * sizeof(SpriteInstance)), m_sprites.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawSprites(m_shadowProgram, 0, queue.shadows().size(), viewProj, camera);
    mark("shadows");

    glUseProgram(m_meshProgram);
    glEnable(GL_CULL_FACE);
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    for (const DrawBatch& b : queue.batches()) {
        if (b.transparent) {
            drawBatch(b);
        }
    }
    mark("transparent");

    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_ONE, GL_ONE);
    glBindBuffer(GL_ARRAY_BUFFER, m_spriteBuffer);
    DrawSprites(m_glowProgram, queue.shadows().size(), queue.glows().size(), viewProj, camera);
    mark("glows");

    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

void SceneRenderer::DrawSprites(GLuint program, size_t first, size_t count, const Mat4& viewProj,
                                const Camera& camera) {
    if (count == 0) {
        return;
    }
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    const Vec3 right = camera.transform().right();
    const Vec3 up = camera.transform().up();
    glUniform3fv(glGetUniformLocation(program, "uCamRight"), 1, glm::value_ptr(right));
    glUniform3fv(glGetUniformLocation(program, "uCamUp"), 1, glm::value_ptr(up));
    glUniform2f(glGetUniformLocation(program, "uGrade"), grade.saturation, grade.contrast);
    glBindVertexArray(m_spriteVao);
    PointSpriteAttributes(first);
    glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, GLsizei(count));
    ++m_drawCalls;
}

} // namespace engine
