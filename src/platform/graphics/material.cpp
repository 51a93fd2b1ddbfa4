/*
 * Keeps materials in one name-keyed map, built with its three presets on the first call that
 * touches it. Nothing here erases or replaces an entry, so a returned reference or pointer stays
 * good until static destruction.
 */
#include "platform/graphics/material.h"

#include <map>
#include <memory>

namespace engine {
namespace {

// The transparent comparator lets find take a string_view without building a std::string.
std::map<std::string, std::unique_ptr<Material>, std::less<>>& Registry() {
    static std::map<std::string, std::unique_ptr<Material>, std::less<>> registry = [] {
        std::map<std::string, std::unique_ptr<Material>, std::less<>> r;
        r["default"] = std::make_unique<Material>(Material{.name = "default"});
        r["gray"] = std::make_unique<Material>(Material{.name = "gray", .desaturate = true});
        r["grayText"] = std::make_unique<Material>(
            Material{.name = "grayText", .color = {0.6f, 0.6f, 0.6f, 1.0f}, .desaturate = true});
        return r;
    }();
    return registry;
}

} // namespace

Material& Materials::Get(std::string_view name) {
    auto& registry = Registry();
    auto it = registry.find(name);
    if (it != registry.end()) {
        return *it->second;
    }
    auto owned = std::make_unique<Material>();
    owned->name = std::string(name);
    // Taken before the move below, which leaves `owned` null.
    Material& ref = *owned;
    registry.emplace(owned->name, std::move(owned));
    return ref;
}

// Unlike Get, a miss adds nothing to the map.
Material* Materials::Find(std::string_view name) {
    auto& registry = Registry();
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : it->second.get();
}

std::vector<std::string> Materials::Names() {
    std::vector<std::string> names;
    // Map order makes the names come out sorted.
    for (const auto& [name, _] : Registry()) {
        names.push_back(name);
    }
    return names;
}

} // namespace engine
