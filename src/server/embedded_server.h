#pragma once

#include "platform/net/wire/message_policy.h"
#include "server/enet_server.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace server {

/// The room service running on a thread of its own inside another program, so the game can play online with no
/// separate server. The thread owns the service; the rest of the program only starts and stops it.
class EmbeddedServer {
public:
    EmbeddedServer() = default;
    ~EmbeddedServer();
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    /// Loads the game's message policy, binds and starts serving. False, with one line in `error`, on failure.
    bool Start(const EnetServerDef& def, std::string& error);
    /// The bound UDP port; 0 when not running.
    uint16_t port() const { return m_server ? m_server->port() : 0; }
    bool running() const { return m_thread.joinable(); }
    /// Tells the clients, then stops the thread.
    void Stop();

private:
    net::MessagePolicy m_policy;
    std::unique_ptr<EnetServer> m_server;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};

} // namespace server
