#include "server/cluster/cluster_setup.h"

namespace server::cluster {

bool ClusterDefFromOptions(const ServerOptions& options, uint16_t boundPort, ClusterDef& def, std::string& error) {
    if (!ParseRedisUrl(options.cluster, def.redisHost, def.redisPort, error)) {
        return false;
    }
    if (!options.publicAddress.empty()) {
        if (!ParseHostPort(options.publicAddress, def.publicHost, def.publicPort, error)) {
            return false;
        }
    } else {
        // Bound to every address, the node cannot know which one others reach it at: one machine's loopback is the
        // only safe guess, and --public says otherwise.
        def.publicHost = options.net.bind == "0.0.0.0" ? "127.0.0.1" : options.net.bind;
        def.publicPort = boundPort;
    }
    def.nodeName = options.nodeName.empty() ? def.publicHost + "-" + std::to_string(def.publicPort) : options.nodeName;
    if (!ValidNodeName(def.nodeName)) {
        error = "--node-name \"" + def.nodeName + "\": 1 to 32 letters, digits, '.', '_' or '-'";
        return false;
    }
    def.maxRooms = options.net.limits.maxRooms;
    def.maxPeers = options.net.maxPeers;
    return LoadClusterSecret(options.clusterSecretFile, def.secret, error);
}

} // namespace server::cluster
