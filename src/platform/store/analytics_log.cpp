/*
 * Stores analytics events as rows of the profile database, their fields serialized to JSON text,
 * and reads the latest ones back.
 */
#include "platform/store/analytics_log.h"

#include "platform/store/profile.h"
#include "platform/store/profile_database.h"

#include <algorithm>
#include <chrono>

namespace engine {

bool AnalyticsLog::Append(const std::string& name, const nlohmann::json& fields) {
    // Analytics records when things happened to the player, so wall time is the right clock here.
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    ProfileDatabase& db = Profile::Database();
    SqlStatement s = db.Statement("INSERT INTO analytics (name, fields, time) VALUES (?1, ?2, ?3)");
    s.Bind(1, name).Bind(2, fields.dump()).Bind(3, now);
    return db.Write(s, "recording analytics event " + name);
}

std::vector<AnalyticsEvent> AnalyticsLog::Recent(int count) {
    ProfileDatabase& db = Profile::Database();
    SqlStatement s = db.Statement("SELECT name, fields, time FROM analytics ORDER BY id DESC LIMIT ?1");
    // A negative LIMIT means no limit in SQLite, so a negative count is raised to 0 and yields no
    // rows.
    s.Bind(1, int64_t(std::max(count, 0)));
    std::vector<AnalyticsEvent> events;
    while (s.Row()) {
        // With exceptions off, text that does not parse gives a discarded JSON value instead of a
        // throw.
        events.push_back({s.ColumnText(0), nlohmann::json::parse(s.ColumnText(1), nullptr, false), s.ColumnDouble(2)});
    }
    if (s.failed()) {
        db.ReportFailure("reading analytics events", s);
    }
    // The query returns the newest first, say ids 9, 8, 7; callers get 7, 8, 9.
    std::reverse(events.begin(), events.end());
    return events;
}

} // namespace engine
