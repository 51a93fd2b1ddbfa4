/*
 * Runs an EnetServer's poll loop on its own thread; Stop ends the loop, joins the thread and only
 * then destroys the server it was using.
 */
#include "server/embedded_server.h"

namespace server {

EmbeddedServer::~EmbeddedServer() {
    Stop();
}

bool EmbeddedServer::Start(const EnetServerDef& def, std::string& error) {
    Stop();
    if (!m_policy.Load(net::MessagePolicy::DefaultPath(), error)) {
        return false;
    }
    // Kept local until Open succeeds, so a failed start leaves m_server null.
    auto server = std::make_unique<EnetServer>(m_policy, def);
    if (!server->Open(error)) {
        return false;
    }
    m_server = std::move(server);
    m_stop = false;
    m_thread = std::thread([this] {
        while (!m_stop) {
            m_server->Poll(5);
        }
        m_server->Shutdown(200);
    });
    return true;
}

void EmbeddedServer::Stop() {
    if (m_thread.joinable()) {
        m_stop = true;
        m_thread.join();
    }
    m_server.reset();
}

} // namespace server
