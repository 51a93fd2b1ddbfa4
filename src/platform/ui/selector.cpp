/*
 * Wraps any index onto the options and tells the listeners, even when the choice stays the same.
 */
#include "platform/ui/selector.h"

#include "platform/core/game_object.h"

namespace engine {

void Selector::Select(int i) {
    if (options.empty()) {
        return;
    }
    const int n = int(options.size());
    // With 3 options, -1 gives 2 and 3 gives 0; the added n is for C++'s negative remainders.
    index = ((i % n) + n) % n;
    const auto listeners = onValueChanged;
    for (const auto& listener : listeners) {
        listener(index);
    }
}

} // namespace engine
