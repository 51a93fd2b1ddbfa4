#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {

/// One analytics event as stored: its name, its fields and the wall-clock time it was recorded.
struct AnalyticsEvent {
    std::string name;
    nlohmann::json fields;
    double time = 0.0; ///< Seconds since the Unix epoch.
};

/// The analytics table of the profile database: the local analytics service appends its events here.
class AnalyticsLog {
public:
    /// Appends one event stamped with the current wall-clock time; false (with a log line) when the
    /// database refused the write.
    static bool Append(const std::string& name, const nlohmann::json& fields = nlohmann::json::object());
    /// The newest `count` events, oldest first.
    static std::vector<AnalyticsEvent> Recent(int count);
};

} // namespace engine
