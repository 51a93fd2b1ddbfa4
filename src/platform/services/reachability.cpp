/*
 * Holds one process-wide flag, true until changed, that callers set and read directly.
 */
#include "platform/services/reachability.h"

namespace engine {
namespace {
bool g_reachable = true;
}

bool Reachability::internetReachable() {
    return g_reachable;
}
void Reachability::SetInternetReachable(bool reachable) {
    g_reachable = reachable;
}

} // namespace engine
