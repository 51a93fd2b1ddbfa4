#pragma once

#include "platform/core/math.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

/// Scenes by name ("Menu", "_Scene1", "_Scene2", "_MatchMaking", ...). A scene is a builder that creates
/// the scene's objects in a fresh world state; the registry is process-wide.
class SceneManager {
public:
    static void Register(std::string name, std::function<void(World&)> build);
    static bool Has(std::string_view name);
    static std::vector<std::string> Names();

    /// Requests the scene: the current scene is destroyed and the new one built at the end of this frame
    /// (at once outside a frame). Returns false, with a log line, for a name that is not registered.
    static bool LoadScene(std::string_view name);

    /// As LoadScene, through a fading transition of `seconds` in `color` (RGBA); the renderer plays the fade
    /// over the new scene, whose game time starts at once.
    static bool LoadSceneWithFade(std::string_view name, float seconds, Vec4 color);
    /// The fade of the current world's last transition and the real time it started, for drawing.
    struct Fade {
        float seconds = 0.0f;
        Vec4 color{0.0f};
        double startedAt = -1.0;
    };
    static const Fade& CurrentFade();

    /// Name of the scene that is loaded now.
    static const std::string& ActiveScene();
};

} // namespace engine
