#include "effects/rotators.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace effects {
namespace {

void Turn(engine::Transform& t, engine::Vec3 axis, float degreesPerSecond) {
    const float angle = glm::radians(degreesPerSecond * engine::Time::deltaTime());
    t.SetLocalRotation(glm::normalize(t.localRotation() * glm::angleAxis(angle, axis)));
}

} // namespace

void RotateItem::Start() {
    xform = &transform();
}

void RotateItem::Update() {
    Turn(*xform, engine::Vec3(0.0f, 1.0f, 0.0f), speed);
}

void RotatePivot::Start() {
    xform = &transform();
}

void RotatePivot::Update() {
    Turn(*xform, engine::Vec3(1.0f, 0.0f, 0.0f), speed);
}

void RotateSun::Update() {
    Turn(transform(), engine::Vec3(0.0f, -1.0f, 0.0f), speed);
}

} // namespace effects
