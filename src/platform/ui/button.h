#pragma once

#include "platform/core/component.h"

#include <functional>
#include <vector>

namespace engine {

/// A clickable control. Clicks and touches on its rect call the listeners while it is interactable.
class Button : public Component {
public:
    bool interactable = true;
    std::vector<std::function<void()>> onClick;

    /// Delivers a click as a press on the screen would; ignored when not interactable or not live.
    void Click();
};

} // namespace engine
