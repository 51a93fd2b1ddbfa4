/*
 * A switch's state with its listeners; SetIsOn notifies them, while a direct write to the public
 * state does not.
 */
#pragma once

#include "platform/core/component.h"

#include <functional>
#include <vector>

namespace engine {

/// An on/off switch.
class Toggle : public Component {
public:
    bool isOn = false;
    std::vector<std::function<void(bool)>> onValueChanged;

    void SetIsOn(bool on);
};

} // namespace engine
