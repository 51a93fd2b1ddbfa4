#include "platform/core/providers.h"

#include <atomic>

namespace engine {

size_t Providers::NextSlot() {
    // Worlds may be made on several threads; each interface takes its slot once, on its first use.
    static std::atomic<size_t> next{0};
    return next++;
}

} // namespace engine
