#pragma once

namespace engine {

/// Whether the device can reach the internet. The local services need no network, so this is a setting
/// (default reachable) that tests and the command line turn off to try the offline paths.
class Reachability {
public:
    static bool internetReachable();
    static void SetInternetReachable(bool reachable);
};

} // namespace engine
