#pragma once

#include <functional>
#include <string>

#include "platform/core/math.h"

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

/// Builds an instance of the template at a world position and rotation under `parent` (nullptr: the scene
/// root). Awake and OnEnable run once the whole hierarchy is built.
GameObject& Instantiate(const Template& tmpl, Vec3 position, Quat rotation, Transform* parent = nullptr);

} // namespace engine
