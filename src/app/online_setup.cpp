#include "app/online_setup.h"

#include "platform/core/log.h"
#include "platform/net/network.h"
#include "server/embedded_server.h"

#include <charconv>
#include <cstdlib>
#include <memory>

namespace app {
namespace {

std::unique_ptr<server::EmbeddedServer>& Embedded() {
    static std::unique_ptr<server::EmbeddedServer> embedded;
    return embedded;
}

bool StartEmbedded(uint16_t preferred, uint16_t& port, std::string& error) {
    auto& embedded = Embedded();
    if (!embedded || !embedded->running()) {
        embedded = std::make_unique<server::EmbeddedServer>();
        server::EnetServerDef def;
        def.port = preferred;
        if (!embedded->Start(def, error) && preferred != 0) {
            def.port = 0;
            error.clear();
            embedded->Start(def, error);
        }
        if (!embedded->running()) {
            error = "the room service could not start in this process: " + error;
            return false;
        }
        engine::Log::Line("room service started in this process on UDP port " + std::to_string(embedded->port()) +
                          "; others join with --server THIS_HOST:" + std::to_string(embedded->port()));
    }
    port = embedded->port();
    return true;
}

} // namespace

bool ParseServiceAddress(const std::string& text, const std::string& origin, ServiceAddress& out, std::string& error) {
    const size_t colon = text.rfind(':');
    const std::string digits = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    unsigned port = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (colon == 0 || colon == std::string::npos || digits.empty() || ec != std::errc() ||
        end != digits.data() + digits.size() || port < 1 || port > 65535) {
        error = origin + " \"" + text + "\": expected HOST:PORT with a port of 1 to 65535";
        return false;
    }
    out.host = text.substr(0, colon);
    out.port = uint16_t(port);
    return true;
}

bool ConfigureOnline(const std::string& server, std::string& error, uint16_t embeddedPort) {
    std::optional<std::string> given;
    std::string origin = "--server";
    if (!server.empty()) {
        given = server;
    } else if (const char* env = std::getenv("ARENA_SERVER"); env && *env) {
        given = env;
        origin = "ARENA_SERVER";
    }
    engine::NetworkConfig config;
    if (given) {
        ServiceAddress address;
        if (!ParseServiceAddress(*given, origin, address, error)) {
            return false;
        }
        config.host = address.host;
        config.port = address.port;
    } else {
        config.startEmbedded = [embeddedPort](uint16_t& port, std::string& why) {
            return StartEmbedded(embeddedPort, port, why);
        };
    }
    engine::Network::Configure(std::move(config));
    return true;
}

void StopEmbeddedService() {
    Embedded().reset();
}

} // namespace app
