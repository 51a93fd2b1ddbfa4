/*
 * Keeps one leaderboard screen for the whole process: Show pulls a fresh list of records from the
 * installed source and marks the screen open, while Close only hides it, so the last list stays
 * readable.
 */
#include "platform/services/leaderboard_service.h"

#include "platform/core/log.h"

namespace engine {
namespace {

struct LeaderboardState {
    LeaderboardService::Source source;
    std::vector<LeaderboardEntry> entries;
    bool showing = false;
};

LeaderboardState& State() {
    static LeaderboardState state;
    return state;
}

} // namespace

void LeaderboardService::SetSource(Source source) {
    State().source = std::move(source);
}

void LeaderboardService::Show() {
    LeaderboardState& s = State();
    // Without a source the list becomes empty, yet the screen still opens and 0 records are
    // logged.
    s.entries = s.source ? s.source() : std::vector<LeaderboardEntry>{};
    s.showing = true;
    Log::Line("Leaderboard: " + std::to_string(s.entries.size()) + " records");
    for (const LeaderboardEntry& e : s.entries) {
        Log::Line("  " + e.title + ": " + e.value);
    }
}

void LeaderboardService::Close() {
    State().showing = false;
}
bool LeaderboardService::isShowing() {
    return State().showing;
}
const std::vector<LeaderboardEntry>& LeaderboardService::entries() {
    return State().entries;
}

} // namespace engine
