#pragma once

#include "platform/core/component.h"

#include <cstdint>

namespace engine {
class Button;
class GameObject;
class Text;
struct Material;
} // namespace engine

namespace frontend {

/// A mode button behind an Arena score: greyed, not pressable and explained until the best Arena score
/// reaches `score`. Evaluated once, when the menu starts.
class GameMode : public engine::Component {
public:
    int32_t score = 1000;
    engine::Button* button = nullptr;
    engine::GameObject* icon = nullptr;   ///< the lock
    engine::GameObject* stats = nullptr;  ///< shown when open
    engine::GameObject* unlock = nullptr; ///< the unlock condition, shown while locked
    engine::Text* unlockLabel = nullptr;
    engine::Material* gray = nullptr;
    engine::Material* grayText = nullptr;

    /// Whether the stored best Arena score opens a mode that needs `score`: only a verified record counts.
    static bool Unlocked(int32_t score);

protected:
    void Awake() override;
    void Start() override;
};

} // namespace frontend
