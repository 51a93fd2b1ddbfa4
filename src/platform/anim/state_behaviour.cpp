/*
 * Keeps state behaviour factories in one process-wide map, from which Create makes a new instance
 * per call.
 */
#include "platform/anim/state_behaviour.h"

#include <map>

namespace engine {
namespace {

// Built on first use, so Register works even during static initialisation.
std::map<std::string, StateBehaviourFactory, std::less<>>& Registry() {
    static std::map<std::string, StateBehaviourFactory, std::less<>> registry;
    return registry;
}

} // namespace

void StateBehaviours::Register(std::string name, StateBehaviourFactory factory) {
    Registry()[std::move(name)] = std::move(factory);
}

std::unique_ptr<StateBehaviour> StateBehaviours::Create(std::string_view name) {
    auto it = Registry().find(name);
    // An empty factory counts as unregistered; calling it would throw.
    return it == Registry().end() || !it->second ? nullptr : it->second();
}

} // namespace engine
