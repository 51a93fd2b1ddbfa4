/*
 * Draws a new tilt on each enable, keeps the object's current yaw and sets its roll to zero.
 */
#include "effects/random_pivot.h"

#include "platform/core/world.h"

namespace effects {

void RandomPivot::OnEnable() {
    const float tilt = world().EnsureSystem<CosmeticRandom>().Range(min, max);
    const float yaw = engine::EulerAngles(transform().localRotation()).y;
    transform().SetLocalRotation(engine::Euler(tilt, yaw, 0.0f));
}

} // namespace effects
