#pragma once

#include "platform/core/component.h"

namespace engine {

class Image;

/// A meter from 0 to 1. Values above 1 show as a full bar; the value itself is kept as given.
class Bar : public Component {
public:
    float value = 0.0f;
    /// The image whose fill shows the value; the bar sets its fill amount every frame. Not owned.
    Image* fill = nullptr;

    /// The part of the bar drawn full, 0 to 1.
    float displayValue() const;

protected:
    void LateUpdate() override;
};

} // namespace engine
