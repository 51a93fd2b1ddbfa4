#include "platform/graphics/mesh_renderer.h"

#include <algorithm>

namespace engine {
namespace {

std::vector<MeshRenderer*>& Renderers() {
    static std::vector<MeshRenderer*> renderers;
    return renderers;
}

std::vector<BlobShadow*>& Shadows() {
    static std::vector<BlobShadow*> shadows;
    return shadows;
}

} // namespace

const Material& MeshRenderer::surface() const {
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
    m_owned.push_back(std::make_unique<Material>(std::move(copy)));
    materials[index] = m_owned.back().get();
    return *m_owned.back();
}

const std::vector<MeshRenderer*>& MeshRenderer::All() {
    return Renderers();
}

void MeshRenderer::Awake() {
    Renderers().push_back(this);
}

void MeshRenderer::OnDestroy() {
    std::erase(Renderers(), this);
}

const std::vector<BlobShadow*>& BlobShadow::All() {
    return Shadows();
}

void BlobShadow::Awake() {
    Shadows().push_back(this);
}

void BlobShadow::OnDestroy() {
    std::erase(Shadows(), this);
}

} // namespace engine
