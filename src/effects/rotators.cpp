/*
 * Turns objects about a fixed local axis, scaled by frame time so the rate does not depend on the
 * frame rate. The three components differ in axis and default speed and share Turn, whose false
 * result makes them stop their own updates.
 */
#include "effects/rotators.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace effects {
namespace {

// Only the picture shows the turn: a world nobody draws stops turning.
bool Turn(engine::Component& c, engine::Transform& t, engine::Vec3 axis, float degreesPerSecond) {
    if (!c.world().drawn()) {
        return false;
    }
    const float angle = glm::radians(degreesPerSecond * engine::Time::deltaTime());
    // Multiplying on the right turns about the object's own axis; normalizing keeps rounding
    // errors from building up over many frames.
    t.SetLocalRotation(glm::normalize(t.localRotation() * glm::angleAxis(angle, axis)));
    return true;
}

} // namespace

void RotateItem::Start() {
    xform = &transform();
}

void RotateItem::Update() {
    if (!Turn(*this, *xform, engine::Vec3(0.0f, 1.0f, 0.0f), speed)) {
        StopUpdates();
    }
}

void RotatePivot::Start() {
    xform = &transform();
}

void RotatePivot::Update() {
    if (!Turn(*this, *xform, engine::Vec3(1.0f, 0.0f, 0.0f), speed)) {
        StopUpdates();
    }
}

void RotateSun::Update() {
    if (!Turn(*this, transform(), engine::Vec3(0.0f, -1.0f, 0.0f), speed)) {
        StopUpdates();
    }
}

} // namespace effects
