#pragma once

#include "platform/scene/template.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Templates by name ("Model 3", "Item_Spawn", ...). The game registers its factories once at start-up;
/// the registry is process-wide and survives scene changes.
class Resources {
public:
    /// Registers (or replaces) a template under `name`.
    static void Register(std::string name, std::function<GameObject&(World&)> build);
    /// The template of that name, or nullptr when nothing is registered under it.
    static const Template* Load(std::string_view name);
    static std::vector<std::string> Names();
};

} // namespace engine
