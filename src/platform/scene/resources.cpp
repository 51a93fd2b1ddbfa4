/*
 * Keeps a process-wide map from names to heap-allocated templates; no entry is erased, so a
 * pointer from a load stays valid as long as the map does, and registering the name again shows
 * through it.
 */
#include "platform/scene/resources.h"

#include <map>
#include <memory>

namespace engine {
namespace {

std::map<std::string, std::unique_ptr<Template>, std::less<>>& Registry() {
    static std::map<std::string, std::unique_ptr<Template>, std::less<>> registry;
    return registry;
}

} // namespace

void Resources::Register(std::string name, std::function<GameObject&(World&)> build) {
    // The name is copied as the key here, so it can still be moved into the template below.
    auto& slot = Registry()[name];
    // Replace in place so Template pointers handed out earlier stay valid.
    if (!slot) {
        slot = std::make_unique<Template>();
    }
    slot->name = std::move(name);
    slot->build = std::move(build);
}

const Template* Resources::Load(std::string_view name) {
    auto& registry = Registry();
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : it->second.get();
}

std::vector<std::string> Resources::Names() {
    std::vector<std::string> names;
    for (const auto& [name, _] : Registry()) {
        names.push_back(name);
    }
    return names;
}

} // namespace engine
