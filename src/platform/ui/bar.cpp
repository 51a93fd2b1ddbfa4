/*
 * Copies the value, clamped to 0 to 1, into the fill image when one is set.
 */
#include "platform/ui/bar.h"

#include "platform/ui/image.h"

#include <algorithm>

namespace engine {

float Bar::displayValue() const {
    return std::clamp(value, 0.0f, 1.0f);
}

void Bar::LateUpdate() {
    if (fill) {
        fill->fillAmount = displayValue();
    }
}

} // namespace engine
