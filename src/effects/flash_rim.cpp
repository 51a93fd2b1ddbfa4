#include "effects/flash_rim.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/scene/tween.h"

namespace effects {

void FlashRim::Awake() {
    render = GetComponent<engine::MeshRenderer>();
}

void FlashRim::OnEnable() {
    // Only the picture shows the rim.
    if (!render || !world().drawn()) {
        return;
    }
    engine::Material& rim = render->InstanceMaterial(1);
    rim.color = engine::Vec4(1.0f, 0.8f, 0.4f, 0.0f);
    // Restarts from dark each time: a pickup taken from the pool flashes from the start.
    engine::Tweens::PingPong(gameObject(), 0.0f, 1.0f, 2.0f * time, [&rim](float a) { rim.color.w = a; });
}

void FlashRim::OnDisable() {
    engine::Tweens::StopAll(gameObject());
}

} // namespace effects
