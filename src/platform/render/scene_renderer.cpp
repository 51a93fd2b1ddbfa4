/*
 * Draws the render queue for one camera: opaque batches, the background where it can show, contact
 * and cast shadows, see-through batches, then glows. Shapes are instanced from one shared buffer
 * and flat sprites from another, each uploaded once a frame, and batches and sprite runs are
 * picked out by their first index. Init builds the programs, meshes and vertex arrays that Render
 * relies on. The depth half chosen in one frame decides the next, so frames drawn to the same
 * target depend on each other.
 */
#include "platform/render/scene_renderer.h"

#include "platform/camera/camera.h"
#include "platform/camera/camera_shake.h"
#include "platform/core/game_object.h"

#include <glm/gtc/type_ptr.hpp>

#include <cmath>

namespace engine {
namespace {

constexpr GLsizei kInstanceStride = sizeof(DrawInstance);
constexpr GLsizei kSpriteStride = sizeof(SpriteInstance);

// Reads a DrawInstance as eight Vec4s in attributes 2 to 9, starting at `firstInstance`; attribute
// 5 lies 3 * 16 = 48 bytes into it. GL 3.3 has no base instance, so a batch is selected by moving
// the pointers. Needs the mesh's vertex array and m_instanceBuffer bound.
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
    for (auto& details : m_meshes) {
        for (GpuMesh& m : details) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
    }
    glDeleteVertexArrays(1, &m_spriteVao);
    glDeleteVertexArrays(1, &m_emptyVao);
    const GLuint buffers[] = {m_instanceBuffer, m_spriteQuad, m_spriteBuffer};
    glDeleteBuffers(3, buffers);
    m_programs.Delete();
}

bool SceneRenderer::Init() {
    if (!m_programs.Build()) {
        return false;
    }
    glGenBuffers(1, &m_instanceBuffer);
    // One loop walks both indices: with 3 details per kind, i = 7 would be kind 2, detail 1.
    for (int i = 0; i < kPrimitiveKindCount * kMeshDetailCount; ++i) {
        const int k = i / kMeshDetailCount, detail = i % kMeshDetailCount;
        const MeshData& data = PrimitiveMesh(PrimitiveKind(k), MeshDetail(detail));
        GpuMesh& m = m_meshes[size_t(k)][size_t(detail)];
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
        // This binding is stored in the vertex array, so it has to be made while m.vao is bound.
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
    // The core profile refuses to draw without a vertex array, even for the background triangle,
    // which reads no attributes.
    glGenVertexArrays(1, &m_emptyVao);
    glBindVertexArray(0);
    return true;
}

Mat4 SceneRenderer::ViewProjection(const Camera& camera) {
    Mat4 view = camera.viewMatrix();
    if (const auto* shake = camera.GetComponent<CameraShake>(); shake && shake->isActiveAndEnabled()) {
        // The offset moves the camera, so the world has to move the other way: a camera shaken 0.1
        // to its right sees things 0.1 further left. The queue, the scene and the particles all
        // get their matrix here and so shake together.
        view = glm::inverse(shake->offsetMatrix()) * view;
    }
    return camera.projectionMatrix(camera.aspect()) * view;
}

void SceneRenderer::SetFrameUniforms(const Mat4& viewProj, const Camera& camera, int width, int height) const {
    const ScenePrograms& programs = m_programs;
    const Vec3 eye = camera.transform().position();
    const Vec3 right = camera.transform().right();
    const Vec3 up = camera.transform().up();
    // The power takes the linear colour to display values before the grade is applied: 0.5 becomes
    // about 0.73.
    const Vec3 bg = glm::clamp(grade.Apply(glm::pow(Vec3(camera.backgroundColor), Vec3(1.0f / 2.2f))), 0.0f, 1.0f);
    const float ramp = std::sqrt(2.5f); // the vignette's smoothstep over 0.1 to 0.5, as a scale of the distance
    // Every program gets the whole set; a uniform a program does not have is located at -1 and ignored.
    for (GLuint p : {programs.mesh, programs.faceted, programs.tiles, programs.bricks, programs.shadow,
                     programs.contact, programs.glow, programs.glowCap, programs.background}) {
        glUseProgram(p);
        glUniformMatrix4fv(glGetUniformLocation(p, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(glGetUniformLocation(p, "uLightDir"), 1, glm::value_ptr(lighting.direction));
        glUniform3fv(glGetUniformLocation(p, "uLightColor"), 1, glm::value_ptr(lighting.color));
        glUniform3fv(glGetUniformLocation(p, "uSky"), 1, glm::value_ptr(lighting.skyAmbient));
        glUniform3fv(glGetUniformLocation(p, "uGround"), 1, glm::value_ptr(lighting.groundAmbient));
        glUniform3fv(glGetUniformLocation(p, "uCameraPos"), 1, glm::value_ptr(eye));
        glUniform3fv(glGetUniformLocation(p, "uCamRight"), 1, glm::value_ptr(right));
        glUniform3fv(glGetUniformLocation(p, "uCamUp"), 1, glm::value_ptr(up));
        glUniform2f(glGetUniformLocation(p, "uGrade"), grade.saturation, grade.contrast);
        glUniform3fv(glGetUniformLocation(p, "uBackground"), 1, glm::value_ptr(bg));
        // Maps a pixel to ramp * (x / width - 0.5), and likewise for y, so the squared length is
        // 2.5 * d2, where d2 is the squared distance from the centre in screen sizes. The
        // smoothstep's parameter is (d2 - 0.1) / 0.4 = 2.5 * d2 - 0.25. In a corner d2 is 0.5,
        // which gives 1, the full vignette.
        glUniform4f(glGetUniformLocation(p, "uVignetteAxes"), ramp / float(width), ramp / float(height), -0.5f * ramp,
                    -0.5f * ramp);
        // With t as that parameter, 1 - vignette * (3t^2 - 2t^3) equals 1 + t^2 * (2 * vignette *
        // t - 3 * vignette), and these are its two factors. At t = 0.5 it gives 1 - 0.5 *
        // vignette.
        glUniform2f(glGetUniformLocation(p, "uVignetteCubic"), 2.0f * vignette, -3.0f * vignette);
        glUniform1f(glGetUniformLocation(p, "uTime"), time);
    }
}

void SceneRenderer::Render(const Camera& camera, const RenderQueue& queue, int width, int height) {
    m_drawCalls = 0;
    const Vec4 r = camera.rect;
    const GLint x = GLint(r.x * float(width)), y = GLint(r.y * float(height));
    const GLsizei w = GLsizei(r.z * float(width)), h = GLsizei(r.w * float(height));
    glViewport(x, y, w, h);
    // glClear ignores the viewport, so the scissor is what keeps the clears below inside the
    // camera's rect.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    const ScenePrograms& programs = m_programs;
    if (!programs.ok()) {
        const Vec3 bg = glm::clamp(grade.Apply(glm::pow(Vec3(camera.backgroundColor), Vec3(1.0f / 2.2f))), 0.0f, 1.0f);
        glClearColor(bg.x, bg.y, bg.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // Neither buffer is cleared. The colour: the background triangle fills whatever the shapes leave. The
    // depth: frames take turns with the two halves of the depth range, the test flipped on every other one,
    // so whatever the last frame left lies in the other half and counts as farther than anything drawn now.
    // Every pixel is written each frame (by a shape, or by the background at the far value 0.5 both halves
    // share), so no value two frames old survives into a frame of its own half. A new target, or one of a
    // new size, has no such history and is cleared once.
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    if (GLuint(target) != m_depthTarget || x != m_depthRect[0] || y != m_depthRect[1] || w != m_depthRect[2] ||
        h != m_depthRect[3]) {
        m_depthTarget = GLuint(target);
        m_depthRect = {x, y, w, h};
        glClearDepth(1.0);
        glClear(GL_DEPTH_BUFFER_BIT);
        m_upperHalf = true; // the cleared 1.0 lies beyond the lower half, where the next frame starts
    }
    m_upperHalf = !m_upperHalf;
    // The upper half runs backwards, near at 1.0 and far at 0.5. A point a quarter of the way in
    // is stored as 0.875 here and as 0.125 in the lower half, so nearer means larger in one and
    // smaller in the other.
    if (m_upperHalf) {
        glDepthRange(1.0, 0.5);
    } else {
        glDepthRange(0.0, 0.5);
    }
    glDisable(GL_SCISSOR_TEST);
    const auto mark = [this](const char* pass) {
        if (timer) {
            timer->Mark(pass);
        }
    };
    mark("clear");

    const Mat4 viewProj = ViewProjection(camera);
    SetFrameUniforms(viewProj, camera, width, height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(depthTest());
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    const auto& instances = queue.instances();
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(DrawInstance)), instances.data(),
                 GL_STREAM_DRAW);

    const auto drawBatch = [&](const DrawBatch& b) {
        // Only faceted meshes without a rim use the flat programs, where the pattern picks one;
        // with a rim, the pattern has no say.
        const bool flat = IsFaceted(b.mesh) && !b.rim;
        glUseProgram(!flat                                 ? programs.mesh
                     : b.pattern == SurfacePattern::Tiles  ? programs.tiles
                     : b.pattern == SurfacePattern::Bricks ? programs.bricks
                                                           : programs.faceted);
        const GpuMesh& m = m_meshes[size_t(b.mesh)][size_t(b.detail)];
        glBindVertexArray(m.vao);
        PointInstanceAttributes(b.first);
        // The indices of the hidden middle rings come first in the mesh, so they are dropped by
        // starting later: 24 skipped indices mean an offset of 96 bytes and 24 fewer to draw.
        const GLsizei skipped = b.hiddenRings > 0 ? GLsizei(GridMiddleIndices(b.hiddenRings)) : 0;
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount - skipped, GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(size_t(skipped) * sizeof(uint32_t)), GLsizei(b.count));
        ++m_drawCalls;
    };
    for (const DrawBatch& b : queue.batches()) {
        if (!b.transparent) {
            drawBatch(b);
        }
    }
    mark("opaque");

    // The background where no shape was drawn, before anything blends over it; nowhere when a plane fills the
    // view. It writes the far value, so next frame's test finds this frame's half everywhere.
    glDisable(GL_CULL_FACE);
    if (!queue.backgroundHidden()) {
        glUseProgram(programs.background);
        glBindVertexArray(m_emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++m_drawCalls;
    }
    // What blends from here on is tested against the opaque shapes but must not hide other blended
    // things behind it.
    glDepthMask(GL_FALSE);
    mark("background");

    // Everything that blends: shadows over the ground, then see-through shapes, then glows added last.
    m_sprites.assign(queue.shadows().begin(), queue.shadows().end());
    m_sprites.insert(m_sprites.end(), queue.glows().begin(), queue.glows().end());
    // Contacts go last, repacked as sprites. With 3 shadows, 2 glows and 4 contacts, the runs
    // start at 0, 3 and 5; the DrawSprites calls below work out the same starts, so the order here
    // and the sums there must change together.
    for (const ContactInstance& c : queue.contacts()) {
        m_sprites.push_back({c.centerYaw, c.halfSpreadDark});
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_spriteBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_sprites.size() * sizeof(SpriteInstance)), m_sprites.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawSprites(programs.contact, queue.shadows().size() + queue.glows().size(), queue.contacts().size());
    DrawSprites(programs.shadow, 0, queue.shadows().size());
    mark("shadows");

    glEnable(GL_CULL_FACE);
    // drawBatch points its attributes into the bound array buffer, which is the sprite buffer
    // since the upload above; without this, shapes would read sprite data.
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
    DrawSprites(programs.glow, queue.shadows().size(), queue.glows().size());
    if (vignette > 0.0f) {
        // Draws the same glows again, lowering what they brightened to the cap's colour; GL_MIN
        // takes no notice of the blend factors.
        glBlendEquation(GL_MIN);
        DrawSprites(programs.glowCap, queue.shadows().size(), queue.glows().size());
        glBlendEquation(GL_FUNC_ADD);
    }
    mark("glows");

    glBindVertexArray(0);
    // With the mask left off, glClear would not touch the depth either, and the next clear of a
    // new target would do nothing. The full depth range returns too, so the particles ask for this
    // frame's half again through UseFrameDepth.
    glDepthMask(GL_TRUE);
    glDepthRange(0.0, 1.0);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

// Draws a run of m_sprites as four-cornered fans. m_spriteBuffer must be bound and hold this
// frame's upload; an empty run costs no draw call.
void SceneRenderer::DrawSprites(GLuint program, size_t first, size_t count) {
    if (count == 0) {
        return;
    }
    glUseProgram(program);
    glBindVertexArray(m_spriteVao);
    PointSpriteAttributes(first);
    glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, GLsizei(count));
    ++m_drawCalls;
}

} // namespace engine
