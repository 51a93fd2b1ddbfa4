/*
 * Builds a template's hierarchy inside a construction bracket of the target world, with that world
 * made current for the factory.
 */
#include "platform/scene/template.h"

#include "platform/core/assert.h"
#include "platform/core/world.h"

namespace engine {

GameObject& Instantiate(World& world, const Template& tmpl, Vec3 position, Quat rotation, Transform* parent) {
    ENGINE_ASSERT(bool(tmpl), "instantiating an empty template");
    ENGINE_ASSERT(!parent || &parent->gameObject().world() == &world, "a parent of another world");
    // The factory may read facades (the random generator, resources): they are this world's.
    WorldScope scope(world);
    world.BeginConstruction();
    GameObject& root = tmpl.build(world);
    if (parent) {
        // The parent is set first, so that the world placement below is worked out against the
        // final parent.
        root.transform().SetParent(parent, false);
    }
    root.transform().SetPositionAndRotation(position, rotation);
    // Closed only after placement, so Awake and OnEnable already see the final parent and
    // position.
    world.EndConstruction();
    return root;
}

GameObject& Instantiate(const Template& tmpl, Vec3 position, Quat rotation, Transform* parent) {
    return Instantiate(parent ? parent->gameObject().world() : World::Current(), tmpl, position, rotation, parent);
}

} // namespace engine
