#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// The match event log: one JSON object per line with the game time `t` and the event name `ev`. Game code
/// records events unconditionally; nothing is written until a sink is opened (headless runs do).
class EventLog {
public:
    /// Starts writing to `path` (truncating it); false with a log line when it cannot be opened.
    static bool Open(const std::string& path);
    /// Flushes and closes the file. False when any event was lost, with one line naming the file and the
    /// reason: in `error` when given, else logged.
    static bool Close(std::string* error = nullptr);
    static bool enabled();

    /// Writes `fields` plus `t` (the current game time) and `ev`.
    static void Emit(std::string_view ev, nlohmann::json fields = nlohmann::json::object());

    /// Observer for tests and the headless runner's summary; sees every event, even with no file open.
    static void SetObserver(std::function<void(const nlohmann::json&)> observer);
};

} // namespace engine
