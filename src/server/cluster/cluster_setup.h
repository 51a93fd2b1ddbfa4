#pragma once

#include "server/cluster/cluster_config.h"
#include "server/server_options.h"

#include <string>

namespace server::cluster {

/// The cluster node `arena-server`'s flags ask for, once the service knows its bound port. False, with one line in
/// `error` naming the flag or setting at fault, for a bad URL, address or name, or no shared secret.
bool ClusterDefFromOptions(const ServerOptions& options, uint16_t boundPort, ClusterDef& def, std::string& error);

} // namespace server::cluster
