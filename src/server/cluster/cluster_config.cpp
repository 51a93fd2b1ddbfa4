/*
 * Turns the text of the cluster settings into checked values: the Redis address, the public
 * address, the node name and the shared secret. The parsers return false with one line in `error`
 * that names the flag or setting, and callers stop at the first failure. Both address parsers
 * split at the last colon and leave the port to ParsePort.
 */
#include "server/cluster/cluster_config.h"

#include "platform/net/wire/wire_limits.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace server::cluster {
namespace {

bool ParsePort(const std::string& text, uint16_t& port) {
    // Five digits at most keep the number well within a long; the range check below then refuses 0
    // and 65536 to 99999. `port` is written only on success.
    if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), ::isdigit)) {
        return false;
    }
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value < 1 || value > 65535) {
        return false;
    }
    port = uint16_t(value);
    return true;
}

} // namespace

bool ParseRedisUrl(const std::string& url, std::string& host, uint16_t& port, std::string& error) {
    static const std::string kScheme = "redis://";
    // Set before any check so that each early return already carries it; success clears it.
    error = "--cluster \"" + url + "\": expected redis://HOST:PORT";
    if (url.rfind(kScheme, 0) != 0) {
        return false;
    }
    std::string rest = url.substr(kScheme.size());
    if (!rest.empty() && rest.back() == '/') {
        rest.pop_back();
    }
    const size_t colon = rest.rfind(':');
    host = rest.substr(0, colon);
    port = 6379;
    if (host.empty() || host.find_first_of("/@?") != std::string::npos ||
        (colon != std::string::npos && !ParsePort(rest.substr(colon + 1), port))) {
        return false;
    }
    error.clear();
    return true;
}

bool ParseHostPort(const std::string& text, std::string& host, uint16_t& port, std::string& error) {
    const size_t colon = text.rfind(':');
    // `colon` is also the host's length in bytes, so 0 means an empty host.
    if (colon == std::string::npos || colon == 0 || colon >= net::kMaxHostBytes ||
        !ParsePort(text.substr(colon + 1), port)) {
        error = "--public \"" + text + "\": expected ADDR:PORT";
        return false;
    }
    host = text.substr(0, colon);
    return true;
}

bool ValidNodeName(const std::string& name) {
    return !name.empty() && name.size() <= net::kMaxNameBytes && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(uint8_t(c)) || c == '.' || c == '_' || c == '-';
    });
}

bool LoadClusterSecret(const std::string& file, std::string& secret, std::string& error) {
    if (!file.empty()) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            error = "--cluster-secret-file " + file + ": cannot be read";
            return false;
        }
        std::ostringstream text;
        text << in.rdbuf();
        secret = text.str();
        // Only line ends at the end are dropped, so a file saved with a final newline gives the
        // same secret as one without; spaces stay part of it. A named file that fails does not
        // fall back to the environment.
        while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) {
            secret.pop_back();
        }
        if (secret.empty()) {
            error = "--cluster-secret-file " + file + ": the file is empty";
            return false;
        }
        return true;
    }
    const char* env = std::getenv("ARENA_CLUSTER_SECRET");
    if (!env || !*env) {
        error = "a cluster node needs the cluster's shared secret: set ARENA_CLUSTER_SECRET or give "
                "--cluster-secret-file FILE";
        return false;
    }
    secret = env;
    return true;
}

} // namespace server::cluster
