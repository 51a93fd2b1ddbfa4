#pragma once

#include "platform/core/math.h"

#include <functional>
#include <string>

namespace engine {

class GameObject;
class Transform;
class World;

/// A named recipe for a hierarchy of objects: a C++ factory, registered at start-up, that builds the root
/// object (and its children and components) from code and data. Templates are what scene data calls
/// "object templates"; copies of a Template share the same factory.
struct Template {
    std::string name;
    std::function<GameObject&(World&)> build;

    explicit operator bool() const { return bool(build); }
};

/// Builds an instance of the template in `world` at a world position and rotation under `parent` (an object
/// of the same world; nullptr: the scene root). Awake and OnEnable run once the whole hierarchy is built.
GameObject& Instantiate(World& world, const Template& tmpl, Vec3 position, Quat rotation, Transform* parent = nullptr);
/// As above, in the parent's world, or in the current world without a parent.
GameObject& Instantiate(const Template& tmpl, Vec3 position, Quat rotation, Transform* parent = nullptr);

} // namespace engine
