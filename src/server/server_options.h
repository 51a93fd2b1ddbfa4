#pragma once

#include "server/enet_server.h"

#include <string>
#include <vector>

namespace server {

/// Everything `arena-server` was asked to do.
struct ServerOptions {
    EnetServerDef net;
    std::string policyFile;   ///< empty: the game's own table
    double statusEvery = 0.0; ///< seconds between status lines; 0: none
    /// Cluster mode: the shared directory's `redis://HOST:PORT`; empty: the server stands alone.
    std::string cluster;
    std::string publicAddress; ///< ADDR:PORT redirected clients reach this node at; empty: the bound one
    std::string nodeName;      ///< empty: the public address
    std::string clusterSecretFile;
};

struct ServerParse {
    bool ok = false;
    bool help = false; ///< --help: print the usage and exit 0
    ServerOptions options;
    std::string error; ///< one line naming the flag at fault and what it accepts
};

inline constexpr int kUsageExitCode = 2;

/// Parses the arguments after the program name; never throws.
ServerParse ParseServerOptions(const std::vector<std::string>& args);
std::string ServerUsage();

} // namespace server
