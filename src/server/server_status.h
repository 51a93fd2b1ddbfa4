#pragma once

#include "server/enet_server.h"

#include <cstdint>
#include <string>

namespace server {

/// Builds the periodic status line: rooms, peers, messages in and out and datagrams out per second, CPU, refusals.
class ServerStatus {
public:
    ServerStatus();
    /// The line for the time since the last call (or since construction).
    std::string Line(const EnetServer& server);

private:
    uint64_t m_lastWallUs = 0;
    uint64_t m_lastUserUs = 0, m_lastSysUs = 0;
    uint64_t m_lastIn = 0, m_lastOut = 0;
    uint32_t m_lastDatagrams = 0;
};

} // namespace server
