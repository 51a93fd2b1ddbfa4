/*
 * Decides whether online play can start from the device's reachability and the network
 * configuration, and keeps a popup in step with the answer, at scene start when asked and again on
 * each retry.
 */
#include "online/check_network.h"

#include "platform/core/log.h"
#include "platform/net/network.h"
#include "platform/services/reachability.h"
#include "platform/ui/popup.h"

namespace online {

bool CheckNetwork::Reachable() {
    if (!engine::Reachability::internetReachable()) {
        return false;
    }
    // The embedded service binds only when the lobby connects: a check never opens a port by itself.
    const engine::NetworkConfig& config = engine::Network::config();
    return !config.host.empty() || bool(config.startEmbedded);
}

bool CheckNetwork::Check() {
    const bool reachable = Reachable();
    if (!reachable) {
        engine::Log::Line("No internet connection");
    }
    if (popup) {
        reachable ? popup->Close() : popup->Open();
    }
    return reachable;
}

void CheckNetwork::Retry() {
    Check();
}

void CheckNetwork::Awake() {
    Instance = this;
}

void CheckNetwork::Start() {
    if (startCheck) {
        Check();
    }
}

void CheckNetwork::OnDestroy() {
    // A newer instance may already have taken the slot in its own Awake, so just the current
    // holder clears it.
    if (Instance == this) {
        Instance = nullptr;
    }
}

} // namespace online
