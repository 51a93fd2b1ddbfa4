#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

/// The room service's default UDP port: a game with no service configured joins ours on it at 127.0.0.1, or
/// starts its own there (another free port when something else holds it), so a second instance finds the first.
inline constexpr uint16_t kEmbeddedServicePort = 27450;

/// A room service address given as HOST:PORT.
struct ServiceAddress {
    std::string host;
    uint16_t port = 0;
};

/// Parses HOST:PORT (port 1 to 65535, nothing after it); false with one line in `error` naming `origin`.
bool ParseServiceAddress(const std::string& text, const std::string& origin, ServiceAddress& out, std::string& error);

/// Tells the game where the room service is: `server` (the `--server HOST:PORT` flag; empty when not given),
/// else the environment's ARENA_SERVER, else, the first time the game goes online, our service already on
/// 127.0.0.1:`embeddedPort`, or one started inside this process on that port (any free port when it is held by
/// something else; `embeddedPort` 0: any free port). False, with one line in `error`, for an address that does
/// not parse.
bool ConfigureOnline(const std::string& server, std::string& error, uint16_t embeddedPort = kEmbeddedServicePort);

/// Stops the embedded service, if one was started (clients are told).
void StopEmbeddedService();

} // namespace app
