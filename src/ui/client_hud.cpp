/*
 * Places a fighter's name and level over its head by projecting a world point into canvas units
 * each frame. The labels start hidden, and LateUpdate alone shows them, once there is a target, a
 * camera and a point inside the viewport. Init must run after Awake, which stores the transform it
 * uses, and while the match interface exists.
 */
#include "ui/client_hud.h"

#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/text/localization.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/text.h"
#include "ui/common_interface.h"

namespace ui {

void ClientHud::Awake() {
    xform = &transform();
    cam = engine::Camera::main();
    Show(false);
}

void ClientHud::Init(engine::Transform& t, bool isPlayer, float height, const std::string& name, int level) {
    (void)isPlayer;
    target = &t;
    targetHeight = height;
    xform->SetParent(&CommonInterface::Instance->hudRoot->transform(), false);
    xform->SetLocalScale(engine::Vec3(1.0f));
    UpdateLevel(level);
    nameLabel->text = name;
}

void ClientHud::UpdateLevel(int level) {
    levelLabel->text = engine::Localization::Format("HUD_Level", std::to_string(level));
}

void ClientHud::SetRed(bool on) {
    const engine::Vec4 colour = on ? engine::Vec4(1, 0, 0, 1) : engine::Vec4(1);
    levelLabel->color = colour;
    nameLabel->color = colour;
}

void ClientHud::Reset() {
    Show(false);
}

void ClientHud::Show(bool on) {
    levelLabel->gameObject().SetActive(on);
    nameLabel->gameObject().SetActive(on);
}

void ClientHud::LateUpdate() {
    // The label follows its fighter only on a drawn screen; headless it stays hidden.
    if (!world().drawn()) {
        // Nothing has to be hidden here, because Awake already did it and only the code below
        // shows the labels.
        StopUpdates();
        return;
    }
    engine::Transform* t = target.Get();
    engine::Camera* camera = cam.Get();
    if (!t || !camera) {
        Reset();
        return;
    }
    // The height is added in world units before projecting, so its size on screen shrinks with
    // distance; the later offset is in canvas units and does not.
    const engine::Vec3 v = camera->WorldToViewportPoint(t->position() + engine::kUp * targetHeight);
    // Only the sides of the viewport count; a point behind the camera is not tested for.
    if (v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f) {
        Reset();
        return;
    }
    Show(true);
    const engine::Vec2 r = CommonInterface::Instance->cs->referenceResolution;
    const float aspect = float(engine::Screen::width()) / float(engine::Screen::height());
    // Viewport 0..1 becomes canvas units around the centre, with the width taken from the
    // reference height and the real aspect. At 1920x1080 and a reference height of 1080, a point
    // at (0.75, 0.5) lands at x = 0.25 * 1080 * 16/9 = 480 and y = offset.
    xform->SetLocalPosition(engine::Vec3((v.x - 0.5f) * r.y * aspect, (v.y - 0.5f) * r.y + offset, 0.0f));
}

} // namespace ui
