#pragma once

#include "platform/core/component.h"

namespace effects {

/// Turns its object about its own up axis at a constant rate: items on display.
class RotateItem : public engine::Component {
public:
    float speed = 20.0f; ///< degrees per second
    engine::Transform* xform = nullptr;

protected:
    void Start() override;
    void Update() override;
};

/// Turns its object about its own right axis at a constant rate: wheels, rolling decorations.
class RotatePivot : public engine::Component {
public:
    float speed = 20.0f; ///< degrees per second
    engine::Transform* xform = nullptr;

protected:
    void Start() override;
    void Update() override;
};

/// Turns its object about its own down axis at a constant rate: the sun's path over the sky.
class RotateSun : public engine::Component {
public:
    float speed = 10.0f; ///< degrees per second

protected:
    void Update() override;
};

} // namespace effects
