#include "platform/scene/template.h"

#include "platform/core/assert.h"
#include "platform/core/world.h"

namespace engine {

GameObject& Instantiate(const Template& tmpl, Vec3 position, Quat rotation, Transform* parent) {
    ENGINE_ASSERT(bool(tmpl), "instantiating an empty template");
    World& world = World::Current();
    world.BeginConstruction();
    GameObject& root = tmpl.build(world);
    if (parent) {
        root.transform().SetParent(parent, false);
    }
    root.transform().SetPositionAndRotation(position, rotation);
    world.EndConstruction();
    return root;
}

} // namespace engine
