#pragma once

#include "platform/input/touch_control.h"

#include <string>

namespace engine {

/// An on-screen button: holds its kit button while a finger that landed on it stays down, even when the
/// finger slides off (a thumb drifting off the attack button must not cancel the press).
class TouchButton : public TouchControl {
public:
    TouchButton() { rect = {{1.0f, 0.0f}, {-220.0f, 220.0f}, {240.0f, 240.0f}}; }

    std::string buttonName = "Fire1";

protected:
    void OnPress(Vec2, Vec2) override {}
    void OnDrag(Vec2, Vec2) override {}
    void OnRelease() override {}
    void Contribute(TouchKit& kit) const override;
};

} // namespace engine
