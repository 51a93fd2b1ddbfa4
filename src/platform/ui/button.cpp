#include "platform/ui/button.h"

#include "platform/core/game_object.h"

namespace engine {

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) {
        return;
    }
    // Copy: a listener may change the list (a screen rebuilding its buttons).
    const auto listeners = onClick;
    for (const auto& listener : listeners) {
        listener();
    }
}

} // namespace engine
