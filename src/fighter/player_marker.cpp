#include "fighter/player_marker.h"

#include "fighter/character_animator.h"
#include "platform/core/world.h"
#include "platform/graphics/material.h"
#include "platform/graphics/mesh_renderer.h"

namespace fighter {
namespace {

engine::Material& MarkerMaterial() {
    engine::Material& m = engine::Materials::Get("player_marker");
    // White and lit from within: it reads on the floor, the sand and the sea, in a wall's shade, and apart
    // from the gold rings of weapon pickups and the blue of energy.
    m.color = engine::Vec4(1.0f, 1.0f, 1.0f, 1.0f);
    m.emission = engine::Vec4(1.0f, 1.0f, 1.0f, 0.5f);
    return m;
}

} // namespace

void PlayerMarker::Awake() {
    m_fighter = GetComponent<CharacterAnimator>();
}

void PlayerMarker::LateUpdate() {
    if (!m_marker && m_fighter && m_fighter->IsLocalPlayer() && !m_fighter->isTutorial) {
        Build();
    }
}

void PlayerMarker::Build() {
    engine::World& w = world();
    engine::Material& material = MarkerMaterial();
    m_marker = &w.CreateObject("Marker", &transform());
    auto part = [&](const char* name, engine::PrimitiveKind mesh, engine::Vec3 position, engine::Vec3 scale) {
        engine::GameObject& go = w.CreateObject(name, &m_marker->transform());
        go.transform().SetLocalPosition(position);
        go.transform().SetLocalScale(scale);
        auto& r = go.AddComponent<engine::MeshRenderer>();
        r.mesh = mesh;
        r.materials = {&material};
        return &go;
    };
    part("Ring", engine::PrimitiveKind::Ring, {0.0f, 0.04f, 0.0f}, {1.5f, 1.0f, 1.5f});
    engine::GameObject* arrow = part("Arrow", engine::PrimitiveKind::Cone, {0.0f, 0.05f, 0.8f}, {0.42f, 0.4f, 0.05f});
    arrow->transform().SetLocalRotation(engine::Euler(90.0f, 0.0f, 0.0f));
}

} // namespace fighter
