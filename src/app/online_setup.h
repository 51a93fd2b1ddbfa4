#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

/// The UDP port the embedded room service asks for first, so a second instance can join it by address; another
/// free port is taken when it is in use.
inline constexpr uint16_t kEmbeddedServicePort = 27450;

/// A room service address given as HOST:PORT.
struct ServiceAddress {
    std::string host;
    uint16_t port = 0;
};

/// Parses HOST:PORT (port 1 to 65535, nothing after it); false with one line in `error` naming `origin`.
bool ParseServiceAddress(const std::string& text, const std::string& origin, ServiceAddress& out, std::string& error);

/// Tells the game where the room service is: `server` (the `--server HOST:PORT` flag; empty when not given),
/// else the environment's ARENA_SERVER, else a service started inside this process the first time the game
/// goes online, on `embeddedPort` (0: any free port). False, with one line in `error`, for an address that
/// does not parse.
bool ConfigureOnline(const std::string& server, std::string& error, uint16_t embeddedPort = kEmbeddedServicePort);

/// Stops the embedded service, if one was started (clients are told).
void StopEmbeddedService();

} // namespace app
