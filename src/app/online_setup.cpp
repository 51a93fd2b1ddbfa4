#include "app/online_setup.h"

#include "platform/core/log.h"
#include "platform/net/network.h"
#include "platform/net/wire/client_session.h"
#include "platform/net/wire/message_policy.h"
#include "server/embedded_server.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace app {
namespace {

std::unique_ptr<server::EmbeddedServer>& Embedded() {
    static std::unique_ptr<server::EmbeddedServer> embedded;
    return embedded;
}

// How long a service that holds the port has to welcome us before it is taken for something else.
constexpr auto kProbeTime = std::chrono::milliseconds(500);

// True when our room service, playing this game's version, answers on 127.0.0.1:`port`.
bool OurServiceAnswers(uint16_t port) {
    net::MessagePolicy policy;
    std::string error;
    if (!policy.Load(net::MessagePolicy::DefaultPath(), error)) {
        return false;
    }
    net::ClientSession probe;
    if (!probe.Connect("127.0.0.1", port, net::Hello{policy.gameVersion(), "local", "probe"}, error)) {
        return false;
    }
    std::vector<net::SessionEvent> events;
    const auto until = std::chrono::steady_clock::now() + kProbeTime;
    while (!probe.welcomed() && std::chrono::steady_clock::now() < until) {
        events.clear();
        probe.Poll(events);
        for (const net::SessionEvent& e : events) {
            if (e.kind == net::SessionEvent::Kind::Disconnected) {
                return false;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return probe.welcomed();
}

bool StartEmbedded(uint16_t port, std::string& error) {
    auto& embedded = Embedded();
    embedded = std::make_unique<server::EmbeddedServer>();
    server::EnetServerDef def;
    def.port = port;
    if (!embedded->Start(def, error)) {
        embedded.reset();
        return false;
    }
    engine::Log::Line("room service started in this process on UDP port " + std::to_string(embedded->port()) +
                      "; others join with --server THIS_HOST:" + std::to_string(embedded->port()));
    return true;
}

// The service to play on when none is configured: this process's own if it has one; else ours already holding
// the default port on this machine (another instance, or an arena-server); else one started here on that port,
// or on any free port when something that is not our service holds it. Binding first finds the free port without
// waiting on a probe, and nothing can answer on a port we could bind.
bool FindOrStartService(uint16_t preferred, uint16_t& port, std::string& error) {
    auto& embedded = Embedded();
    if (embedded && embedded->running()) {
        port = embedded->port();
        return true;
    }
    if (preferred != 0) {
        if (StartEmbedded(preferred, error)) {
            port = preferred;
            return true;
        }
        error.clear();
        if (OurServiceAnswers(preferred)) {
            engine::Log::Line("room service found on this machine at UDP port " + std::to_string(preferred) +
                              "; joining it");
            port = preferred;
            return true;
        }
        engine::Log::Line("UDP port " + std::to_string(preferred) +
                          " is held by something that is not the room service; starting one on another port");
    }
    if (!StartEmbedded(0, error)) {
        error = "the room service could not start in this process: " + error;
        return false;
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
            return FindOrStartService(embeddedPort, port, why);
        };
    }
    engine::Network::Configure(std::move(config));
    return true;
}

void StopEmbeddedService() {
    Embedded().reset();
}

} // namespace app
