#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// What a headless run measured, gathered by the runner as it goes.
struct SimResult {
    std::string mode; ///< "arena" or "survival"
    uint64_t seed = 0;
    double simSeconds = 0.0;  ///< game time run
    double wallSeconds = 0.0; ///< wall-clock time of the stepping loop
    uint64_t frames = 0;
    double peakRssMb = 0.0; ///< peak resident memory, MiB; negative when unknown
    int kills = 0;          ///< kill events seen, by anyone
    int respawns = 0;
    std::optional<nlohmann::json> matchEnd; ///< the `match_end` event when the match ended
    nlohmann::json online;                  ///< pvp: the peer's figures (pid, room, host, ...); null offline
};

/// Simulated seconds per wall-clock second; 0 when no wall time was measured.
double Speed(const SimResult& result);

/// The summary's last line: one JSON object with the run's figures and, when the match ended, every field
/// of `match_end` (its `t` and `ev` are left out; its `mode` agrees with the run's).
nlohmann::json SummaryJson(const SimResult& result);

/// A few lines for a person reading the terminal, without the JSON line.
std::vector<std::string> SummaryLines(const SimResult& result);

/// Peak resident memory of this process in MiB from the VmHWM line of `statusText` (the contents of
/// /proc/self/status); none when the line is missing or unreadable.
std::optional<double> ParsePeakRssMb(const std::string& statusText);
/// ParsePeakRssMb over this process's /proc/self/status.
std::optional<double> PeakRssMb();

/// One progress bar line for a terminal: `width` cells filled by the share of `done` in `total`, the game
/// time done and the speed so far. Starts with a carriage return and has no newline.
std::string ProgressLine(double done, double total, double speed, int width = 30);

} // namespace app
