#include "platform/ui/bar.h"

#include "platform/core/game_object.h"

#include <algorithm>

namespace engine {

float Bar::displayValue() const {
    return std::clamp(value, 0.0f, 1.0f);
}

} // namespace engine
