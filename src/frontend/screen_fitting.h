#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace frontend {

/// Fits its canvas's scaler to the screen by the canvas fitting rule when the scene starts, and again
/// whenever a desktop window is resized to another shape.
class SetScreenSize : public engine::Component {
protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    void Fit();
    engine::Vec2 m_sceneResolution{0.0f}; ///< the one the scene set, which wide screens keep
    float m_fittedAspect = 0.0f;
};

/// Moves its UI element by `offset` on very wide screens (wider than 2:1), clear of a notch or rounded
/// corners; other screens leave it where it is.
class SetiPhoneXOffset : public engine::Component {
public:
    engine::Vec2 offset{0.0f}; ///< canvas units

    /// Whether a screen of that aspect (width / height) moves the element.
    static bool Moves(float aspect) { return aspect > 2.0f; }

protected:
    void Awake() override;
};

} // namespace frontend
