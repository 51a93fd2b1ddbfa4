/*
 * Tells the listeners of real changes only, looping over a copy so that one may alter the list
 * meanwhile.
 */
#include "platform/ui/toggle.h"

#include "platform/core/game_object.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
    if (isOn == on) {
        return;
    }
    isOn = on;
    const auto listeners = onValueChanged;
    for (const auto& listener : listeners) {
        listener(isOn);
    }
}

} // namespace engine
