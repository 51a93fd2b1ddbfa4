#pragma once

#include <string>

namespace engine {

/// Outcome of a profile-store operation that can fail: `ok`, or a message naming the file and the fault.
struct StoreStatus {
    bool ok = false;
    std::string message;

    static StoreStatus Ok() { return {true, {}}; }
    static StoreStatus Fail(std::string message) { return {false, std::move(message)}; }
};

} // namespace engine
