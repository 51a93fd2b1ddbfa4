#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One analytics event as stored: its name, its fields as a JSON object and the wall-clock time (Unix
/// seconds) it was recorded at.
struct AnalyticsEvent {
    std::string name;
    std::string fields;
    double time = 0.0;
};

/// The local analytics service: every call appends one row to the table `analytics` of the profile
/// database. Until a database is attached, events wait in memory and are written when it is.
class Analytics {
public:
    /// Attaches the profile database file (created when missing). Returns false, with a log line, when it
    /// cannot be opened; events then keep waiting in memory.
    static bool Open(const std::string& databasePath);
    /// Detaches the database (tests, shutdown); waiting events are dropped.
    static void Close();

    /// A level ("Arena", "Survival", "PvP") was started or completed.
    static void LevelStart(std::string_view level);
    static void LevelComplete(std::string_view level);
    /// Coins gained or spent: why, which coin ("Money"), how many, and the balance after it.
    static void CoinGain(std::string_view reason, std::string_view coinType, int32_t amount, int32_t balance);
    static void CoinLoss(std::string_view reason, std::string_view coinType, int32_t amount, int32_t balance);
    /// A named event ("rewarded_revive", ...).
    static void Event(std::string_view id);

    /// Every stored event in the order recorded, then the ones still waiting for a database.
    static std::vector<AnalyticsEvent> ReadAll();
};

} // namespace engine
