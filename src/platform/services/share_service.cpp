/*
 * Joins a text and a link into one message, records it, then passes it to an optional handler.
 */
#include "platform/services/share_service.h"

#include "platform/core/log.h"

namespace engine {
namespace {

ShareService::Handler g_handler;
std::vector<std::string> g_shared;

} // namespace

void ShareService::SetHandler(Handler handler) {
    g_handler = std::move(handler);
}

void ShareService::Share(const std::string& text, const std::string& url) {
    const std::string message = text + " " + url;
    // Recorded before the handler runs, so the share is listed with or without one.
    g_shared.push_back(message);
    Log::Line("Share: " + url);
    if (g_handler) {
        g_handler(message);
    }
}

const std::vector<std::string>& ShareService::shared() {
    return g_shared;
}

} // namespace engine
