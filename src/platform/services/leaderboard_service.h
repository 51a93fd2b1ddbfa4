#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

/// One line of the platform leaderboard: a record's title and its value as text.
struct LeaderboardEntry {
    std::string title;
    std::string value;
};

/// The local platform leaderboard: its screen lists the device's own records, which the game supplies
/// through a source function. The renderer draws the screen while it is showing.
class LeaderboardService {
public:
    using Source = std::function<std::vector<LeaderboardEntry>()>;

    /// The function that reads the records each time the screen opens; the game sets it at start-up.
    static void SetSource(Source source);

    /// Opens the leaderboard screen with the records as they are now (logged, one line each).
    static void Show();
    static void Close();
    static bool isShowing();
    /// The lines on the screen; valid until the next Show.
    static const std::vector<LeaderboardEntry>& entries();
};

} // namespace engine
