#include "platform/graphics/render_queue.h"

#include "platform/core/game_object.h"
#include "platform/graphics/mesh_renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

Vec3 Emission(const Material& m, float pulse) {
    const float strength = m.emission.w * (m.pulse ? pulse : 1.0f);
    return Vec3(m.emission) * strength;
}

DrawInstance MakeInstance(const MeshRenderer& r, const Mat4& model, float pulse) {
    const Material& surface = r.surface();
    DrawInstance d;
    d.model = model;
    d.color = surface.color;
    Vec3 emission = Emission(surface, pulse);
    Vec3 rim = Vec3(surface.rim * (surface.pulse ? pulse : 1.0f));
    if (const Material* over = r.overlay()) {
        emission += Emission(*over, pulse);
        const float strength = (over->rim > 0.0f ? over->rim : 1.0f) * over->color.w * (over->pulse ? pulse : 1.0f);
        rim += Vec3(over->color) * strength;
    }
    d.emission = Vec4(emission, 0.0f);
    d.rim = Vec4(rim, 0.0f);
    d.params = Vec4(surface.desaturate ? 1.0f : 0.0f, 0.0f, float(surface.pattern), surface.patternScale);
    return d;
}

// How finely to draw a shape seen through viewProj: round shapes small on screen take the coarse mesh. The
// radius is the round cross-section's (a capsule's or cylinder's is across its axis).
MeshDetail DetailFor(PrimitiveKind kind, const Mat4& model, const Mat4* viewProj, float coarseRadius) {
    if (!viewProj || !HasCoarseMesh(kind)) {
        return MeshDetail::Full;
    }
    const float x = glm::length(Vec3(model[0])), y = glm::length(Vec3(model[1])), z = glm::length(Vec3(model[2]));
    const float radius = 0.5f * (kind == PrimitiveKind::Sphere ? std::max({x, y, z}) : std::max(x, z));
    const Mat4& vp = *viewProj;
    const Vec4 clip = vp * model[3];
    if (clip.w <= 0.0f) {
        return MeshDetail::Full; // at or behind the eye: never thinned on a guess
    }
    // How far clip-space y moves per world unit at most, over the distance: the radius on screen.
    const float rise = glm::length(Vec3(vp[0][1], vp[1][1], vp[2][1]));
    return radius * rise / clip.w < coarseRadius ? MeshDetail::Coarse : MeshDetail::Full;
}

} // namespace

float RenderQueue::Pulse(float time) {
    return 0.675f + 0.325f * std::sin(time * 2.0f * 3.14159265f * 1.4f);
}

void RenderQueue::Build(World& world, Vec3 cameraPosition, float time) {
    m_cover = ViewCover();
    Gather(world, nullptr, cameraPosition, time);
}

void RenderQueue::Build(World& world, const Mat4& viewProj, Vec3 cameraPosition, float time) {
    m_cover.Reset(viewProj);
    for (const MeshRenderer* r : MeshRenderer::All(world)) {
        if (IsFlat(r->mesh) && r->isActiveAndEnabled() && !r->surface().transparent) {
            m_cover.Add(r->transform().localToWorldMatrix());
        }
    }
    Gather(world, &viewProj, cameraPosition, time);
}

void RenderQueue::Gather(World& world, const Mat4* viewProj, Vec3 cameraPosition, float time) {
    const ViewCover* cover = viewProj ? &m_cover : nullptr;
    const float pulse = Pulse(time);
    m_scratch.clear();
    m_glows.clear();
    m_hidden = 0;
    for (const MeshRenderer* r : MeshRenderer::All(world)) {
        if (!r->isActiveAndEnabled()) {
            continue;
        }
        const Mat4 model = r->transform().localToWorldMatrix();
        const bool transparent = r->surface().transparent;
        const float distance = transparent ? glm::length(Vec3(model[3]) - cameraPosition) : 0.0f;
        const DrawInstance instance = MakeInstance(*r, model, pulse);
        const bool rim = instance.rim.x != 0.0f || instance.rim.y != 0.0f || instance.rim.z != 0.0f;
        const SurfacePattern drawn = r->surface().pattern;
        const SurfacePattern perPixel =
            drawn == SurfacePattern::Tiles || drawn == SurfacePattern::Bricks ? drawn : SurfacePattern::None;
        // Its glow is still drawn: a halo round something just under the plane can reach above it.
        if (cover && cover->Hides(model, r->mesh)) {
            ++m_hidden;
        } else {
            const int hiddenRings = r->mesh == PrimitiveKind::Grid ? std::clamp(r->hiddenRings, 0, kGridRings) : 0;
            m_scratch.push_back({instance, r->mesh, DetailFor(r->mesh, model, viewProj, coarseRadius), transparent, rim,
                                 perPixel, hiddenRings, distance});
        }
        if (const Material& surface = r->surface(); surface.glow > 0.0f) {
            const Vec3 halfSize =
                0.5f * Vec3(glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2])));
            const float radius = surface.glow * std::max({halfSize.x, halfSize.y, halfSize.z});
            m_glows.push_back({Vec4(Vec3(model[3]), radius), Vec4(Emission(surface, pulse), 1.0f)});
        }
    }
    // Opaque first, grouped by shape, pattern and rim (one draw each: a rim needs lighting per pixel, a flat
    // face without one is lit per vertex, a pattern is drawn per pixel); then transparent far to near so
    // blending layers right.
    std::stable_sort(m_scratch.begin(), m_scratch.end(), [](const Keyed& a, const Keyed& b) {
        if (a.transparent != b.transparent) {
            return !a.transparent;
        }
        if (a.transparent) {
            return a.distance > b.distance;
        }
        if (a.mesh != b.mesh) {
            return a.mesh < b.mesh;
        }
        if (a.detail != b.detail) {
            return a.detail < b.detail;
        }
        if (a.pattern != b.pattern) {
            return a.pattern < b.pattern;
        }
        if (a.hiddenRings != b.hiddenRings) {
            return a.hiddenRings < b.hiddenRings;
        }
        return !a.rim && b.rim;
    });

    m_instances.clear();
    m_batches.clear();
    for (const Keyed& k : m_scratch) {
        const DrawBatch* last = m_batches.empty() ? nullptr : &m_batches.back();
        if (!last || last->mesh != k.mesh || last->detail != k.detail || last->transparent != k.transparent ||
            last->rim != k.rim || last->pattern != k.pattern || last->hiddenRings != k.hiddenRings) {
            m_batches.push_back(
                {k.mesh, k.detail, k.transparent, k.rim, k.pattern, k.hiddenRings, uint32_t(m_instances.size()), 0});
        }
        m_batches.back().count++;
        m_instances.push_back(k.instance);
    }

    m_shadows.clear();
    for (const BlobShadow* s : BlobShadow::All(world)) {
        if (!s->isActiveAndEnabled()) {
            continue;
        }
        const Vec3 p = s->transform().position();
        const float rise = std::max(0.0f, p.y - s->groundHeight);
        const float keep = s->fadeHeight > 0.0f ? 1.0f - std::min(1.0f, rise / s->fadeHeight) : 1.0f;
        if (keep <= 0.0f) {
            continue;
        }
        m_shadows.push_back({Vec4(p.x, s->groundHeight + 0.02f, p.z, s->radius * (0.5f + 0.5f * keep)),
                             Vec4(0.0f, 0.0f, 0.0f, s->opacity * keep)});
    }

    m_contacts.clear();
    for (const ContactShadow* c : ContactShadow::All(world)) {
        if (!c->isActiveAndEnabled() || c->opacity <= 0.0f) {
            continue;
        }
        const Mat4 m = c->transform().localToWorldMatrix();
        const Vec3 x = Vec3(m[0]), y = Vec3(m[1]), z = Vec3(m[2]);
        const Vec3 foot = Vec3(m[3]) - 0.5f * y;
        // Just above the ground so it never fights the floor for depth; the box's own pixels hide the middle.
        m_contacts.push_back({Vec4(foot.x, foot.y + 0.015f, foot.z, std::atan2(x.z, x.x)),
                              Vec4(0.5f * glm::length(x), 0.5f * glm::length(z), std::max(c->spread, 0.01f),
                                   std::min(c->opacity, 1.0f))});
    }
}

} // namespace engine
