/*
 * Turns the figures of a run into a JSON object, lines for a reader and a progress bar, and looks
 * up the process's peak memory. The functions keep no state between calls: both summaries take a
 * SimResult and share Speed, and PeakRssMb passes the text it reads to ParsePeakRssMb, which can
 * therefore work on any text.
 */
#include "app/sim_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace app {

double Speed(const SimResult& result) {
    return result.wallSeconds > 0.0 ? result.simSeconds / result.wallSeconds : 0.0;
}

namespace {

// Figures rounded for reading; the JSON stays a number.
double Round(double value, double step) {
    // Snaps to the nearest multiple of `step`, which must not be zero: 12.3456 with 0.001 gives
    // 12346 steps, so 12.346.
    return std::round(value / step) * step;
}

} // namespace

// Later writes replace earlier ones under the same key, so the order decides who wins: match
// event, then online figures, then the run's own.
nlohmann::json SummaryJson(const SimResult& result) {
    nlohmann::json out = nlohmann::json::object();
    if (result.matchEnd && result.matchEnd->is_object()) {
        for (const auto& [key, value] : result.matchEnd->items()) {
            if (key != "t" && key != "ev") {
                out[key] = value;
            }
        }
    }
    if (result.online.is_object()) {
        for (const auto& [key, value] : result.online.items()) {
            out[key] = value;
        }
    }
    out["mode"] = result.mode;
    out["seed"] = result.seed;
    out["sim_seconds"] = Round(result.simSeconds, 0.001);
    out["wall_seconds"] = Round(result.wallSeconds, 0.001);
    out["speed"] = Round(Speed(result), 0.1);
    out["frames"] = result.frames;
    out["peak_rss_mb"] =
        result.peakRssMb < 0.0 ? nlohmann::json(nullptr) : nlohmann::json(Round(result.peakRssMb, 0.1));
    out["kills_seen"] = result.kills;
    out["respawns_seen"] = result.respawns;
    out["match_ended"] = result.matchEnd.has_value();
    return out;
}

std::vector<std::string> SummaryLines(const SimResult& result) {
    std::vector<std::string> lines;
    char buf[256];
    std::snprintf(buf, sizeof buf, "%s, seed %llu: %.1f s of game time in %.2f s (%.0fx), %llu frames",
                  result.mode.c_str(), static_cast<unsigned long long>(result.seed), result.simSeconds,
                  result.wallSeconds, Speed(result), static_cast<unsigned long long>(result.frames));
    lines.emplace_back(buf);
    std::snprintf(buf, sizeof buf, "kills %d, respawns %d, peak memory %.1f MiB", result.kills, result.respawns,
                  result.peakRssMb);
    lines.emplace_back(buf);
    if (!result.matchEnd) {
        lines.emplace_back("the match did not end within the time given");
        return lines;
    }
    const nlohmann::json& end = *result.matchEnd;
    std::ostringstream text;
    text << "match end at " << end.value("t", 0.0) << " s:";
    // The list fixes the order of printing, and missing keys are skipped, so one loop serves
    // events with different fields.
    for (const char* key : {"score", "time", "kills", "level", "place", "rank", "reward", "stars", "best"}) {
        if (end.contains(key)) {
            text << ' ' << key << ' ' << end[key].dump();
        }
    }
    lines.push_back(text.str());
    return lines;
}

std::optional<double> ParsePeakRssMb(const std::string& statusText) {
    std::istringstream in(statusText);
    std::string line;
    while (std::getline(in, line)) {
        // Matches at the line's start only. The first such line decides: "VmHWM: 20480 kB" gives
        // 20480 / 1024 = 20, and a malformed one gives none without reading on.
        if (line.rfind("VmHWM:", 0) != 0) {
            continue;
        }
        std::istringstream fields(line.substr(6));
        double amount = 0.0;
        std::string unit;
        if (!(fields >> amount >> unit) || amount < 0.0) {
            return std::nullopt;
        }
        if (unit == "kB") {
            return amount / 1024.0;
        }
        if (unit == "mB" || unit == "MB") {
            return amount;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// The figure is a high-water mark up to the moment of the call, so read it after the work it
// should cover.
std::optional<double> PeakRssMb() {
    std::ifstream file("/proc/self/status");
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParsePeakRssMb(text.str());
}

std::string ProgressLine(double done, double total, double speed, int width) {
    width = std::max(width, 1);
    // The clamp keeps `filled` within 0 to `width`; a negative remainder cast to size_t below
    // would ask for a huge string. With 45 of 180 s and 30 cells, the share is 0.25 and 7.5 cells
    // floor to 7, beside 25%.
    const double share = total > 0.0 ? std::clamp(done / total, 0.0, 1.0) : 1.0;
    const int filled = static_cast<int>(std::floor(share * width));
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(width - filled), '.');
    char buf[128];
    std::snprintf(buf, sizeof buf, " %3d%%  %.0f/%.0f s  %.0fx", static_cast<int>(std::floor(share * 100.0)), done,
                  total, speed);
    return "\r[" + bar + "]" + buf;
}

} // namespace app
