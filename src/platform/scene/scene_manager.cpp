/*
 * Maps scene names to builder functions and turns a load by name into a change request on the
 * current world. A faded load makes the same request, then stores the fade's data in a system of
 * that world, where the drawing side reads it back.
 */
#include "platform/scene/scene_manager.h"

#include "platform/core/log.h"
#include "platform/core/world.h"

#include <map>

namespace engine {
namespace {

std::map<std::string, std::function<void(World&)>, std::less<>>& Registry() {
    static std::map<std::string, std::function<void(World&)>, std::less<>> registry;
    return registry;
}

} // namespace

void SceneManager::Register(std::string name, std::function<void(World&)> build) {
    // Registering a name again replaces its builder.
    Registry()[std::move(name)] = std::move(build);
}

bool SceneManager::Has(std::string_view name) {
    return Registry().contains(name);
}

std::vector<std::string> SceneManager::Names() {
    std::vector<std::string> names;
    for (const auto& [name, _] : Registry()) {
        names.push_back(name);
    }
    return names;
}

bool SceneManager::LoadScene(std::string_view name) {
    auto it = Registry().find(name);
    if (it == Registry().end()) {
        Log::Line("unknown scene " + std::string(name));
        return false;
    }
    World::Current().RequestSceneChange(it->first, it->second);
    return true;
}

namespace {

// The last transition of one world, kept for its renderer.
struct SceneFade : System {
    SceneManager::Fade fade;
};

} // namespace

bool SceneManager::LoadSceneWithFade(std::string_view name, float seconds, Vec4 color) {
    // An unknown name returns before the fade is touched, so a failed load leaves the previous
    // record alone.
    if (!LoadScene(name)) {
        return false;
    }
    World& world = World::Current();
    // The whole record is replaced, stamped with real time so that scaled game time has no part in
    // it.
    world.EnsureSystem<SceneFade>().fade = Fade{seconds, color, world.realTime()};
    return true;
}

const SceneManager::Fade& SceneManager::CurrentFade() {
    return World::Current().EnsureSystem<SceneFade>().fade;
}

const std::string& SceneManager::ActiveScene() {
    return World::Current().sceneName();
}

} // namespace engine
