#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace server::cluster {

/// One node's place in a cluster: where the shared directory is, how others reach this node, and the pace of
/// the directory's upkeep.
struct ClusterDef {
    std::string redisHost = "127.0.0.1";
    uint16_t redisPort = 6379;
    std::string nodeName;
    std::string publicHost; ///< what clients redirected here connect to
    uint16_t publicPort = 0;
    std::string secret; ///< signs join tickets; never logged
    size_t maxRooms = 0, maxPeers = 0;
    double beatSeconds = 1.0;    ///< how often the node renews its keys and reads the others' liveness
    double ttlSeconds = 3.0;     ///< how long its keys outlive its last renewal
    double resyncSeconds = 10.0; ///< how often it rereads every room, to heal a missed publication
    double ticketSeconds = 10.0; ///< how long a redirected client has to reach the room's node
};

/// `redis://HOST:PORT` (the port may be left out: 6379).
bool ParseRedisUrl(const std::string& url, std::string& host, uint16_t& port, std::string& error);
/// `ADDR:PORT`, as given to --public.
bool ParseHostPort(const std::string& text, std::string& host, uint16_t& port, std::string& error);
/// Letters, digits, '.', '_' and '-', 1 to 32 of them: the name goes into Redis keys and tickets.
bool ValidNodeName(const std::string& name);
/// The shared secret: the contents of `file` when one is named, else the environment's ARENA_CLUSTER_SECRET.
/// False, with one line in `error` that never shows the secret, when neither gives a non-empty one.
bool LoadClusterSecret(const std::string& file, std::string& secret, std::string& error);

} // namespace server::cluster
