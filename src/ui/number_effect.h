#pragma once

#include <functional>

#include "platform/core/component.h"

namespace engine {
class Text;
}

namespace ui {

/// A text that counts toward a target number in `duration` seconds, shown with digit grouping ("1,234").
/// Used for the HUD score, the end screen's reward and the menu's coins.
class NumberEffect : public engine::Component {
public:
    engine::Text* value = nullptr; ///< where the number is shown; a child of this object, set by the scene
    float current = 0.0f;          ///< value shown now
    float target = 0.0f;           ///< value counted toward
    std::function<void()> audio;   ///< tick sound, started again in every frame the value moves; may be empty
    float duration = 2.0f;         ///< seconds a count takes
    float speed = 5.0f;            ///< units per second, recomputed by each count

    /// Shows n at once, with no count.
    void Set(float n);
    /// Counts from the value shown now to n.
    void Excute(float n);
    /// Jumps to `from` and counts to `to`.
    void Excute(float from, float to);

protected:
    void Update() override;

private:
    void Refresh();
};

} // namespace ui
