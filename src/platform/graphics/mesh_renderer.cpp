/*
 * Chooses the materials a renderer draws with, makes private copies on request, and lists
 * renderers and both shadow components per world. Awake enters a component in its world's registry
 * and OnDestroy takes it out, so All shows what lies between the two calls. Pointers in
 * `materials` are borrowed, some of them from the copies that m_owned keeps alive.
 */
#include "platform/graphics/mesh_renderer.h"

#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace engine {

const Material& MeshRenderer::surface() const {
    // Looked up on the first call only; the reference is then kept, so the "default" material must
    // stay at its address.
    static const Material& fallback = Materials::Get("default");
    return !materials.empty() && materials[0] ? *materials[0] : fallback;
}

const Material* MeshRenderer::overlay() const {
    return materials.size() > 1 ? materials[1] : nullptr;
}

Material& MeshRenderer::InstanceMaterial(size_t index) {
    if (materials.size() <= index) {
        materials.resize(index + 1, nullptr);
    }
    for (const auto& owned : m_owned) {
        if (owned.get() == materials[index]) {
            return *owned;
        }
    }
    // A fresh overlay starts invisible (colour alpha 0) so creating it changes nothing on screen.
    Material copy = index == 0 ? surface() : Material{};
    if (materials[index]) {
        copy = *materials[index];
    } else if (index > 0) {
        copy.color.w = 0.0f;
    }
    // Each copy has its own heap allocation, so growing m_owned leaves earlier pointers and
    // returned references valid. InstanceMaterial(1) on an empty list gives {null, copy}, and
    // surface() still falls back.
    m_owned.push_back(std::make_unique<Material>(std::move(copy)));
    materials[index] = m_owned.back().get();
    return *m_owned.back();
}

const std::vector<MeshRenderer*>& MeshRenderer::All(World& world) {
    return world.EnsureSystem<Registry<MeshRenderer>>().items();
}

void MeshRenderer::Awake() {
    world().EnsureSystem<Registry<MeshRenderer>>().Add(*this);
}

void MeshRenderer::OnDestroy() {
    world().EnsureSystem<Registry<MeshRenderer>>().Remove(*this);
}

const std::vector<BlobShadow*>& BlobShadow::All(World& world) {
    return world.EnsureSystem<Registry<BlobShadow>>().items();
}

void BlobShadow::Awake() {
    world().EnsureSystem<Registry<BlobShadow>>().Add(*this);
}

void BlobShadow::OnDestroy() {
    world().EnsureSystem<Registry<BlobShadow>>().Remove(*this);
}

const std::vector<ContactShadow*>& ContactShadow::All(World& world) {
    return world.EnsureSystem<Registry<ContactShadow>>().items();
}

void ContactShadow::Awake() {
    world().EnsureSystem<Registry<ContactShadow>>().Add(*this);
}

void ContactShadow::OnDestroy() {
    world().EnsureSystem<Registry<ContactShadow>>().Remove(*this);
}

} // namespace engine
