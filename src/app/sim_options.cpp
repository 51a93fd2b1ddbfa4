#include "app/sim_options.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace app {
namespace {

template <class T> bool ParseNumber(std::string_view text, T& out) {
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

std::string Refuse(std::string_view what) {
    return std::string(what) + "; usage: " + SimUsage();
}

} // namespace

std::string SimUsage() {
    return "arena-sim --mode arena|survival [--seed N] [--seconds S] [--bots N] [--player idle|auto] "
           "[--ad finished|skipped|failed] [--profile DIR] [--log FILE] [--quiet] [--keep-going] | "
           "arena-sim --validate-maps";
}

const char* ToString(SimMode mode) {
    return mode == SimMode::Arena ? "arena" : "survival";
}

const char* ToString(SimPlayer player) {
    return player == SimPlayer::Idle ? "idle" : "auto";
}

const char* ToString(SimAd ad) {
    switch (ad) {
    case SimAd::Finished:
        return "finished";
    case SimAd::Skipped:
        return "skipped";
    case SimAd::Failed:
        return "failed";
    }
    return "finished";
}

SimParse ParseSimOptions(const std::vector<std::string>& args) {
    SimParse result;
    SimOptions& o = result.options;
    bool sawRunFlag = false;

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--validate-maps") {
            o.validateMaps = true;
            continue;
        }
        if (flag == "--quiet") {
            o.quiet = true;
            continue;
        }
        if (flag == "--keep-going") {
            o.keepGoing = true;
            continue;
        }
        const bool takesValue = flag == "--mode" || flag == "--seed" || flag == "--seconds" || flag == "--bots" ||
                                flag == "--player" || flag == "--ad" || flag == "--profile" || flag == "--log";
        if (!takesValue) {
            result.error = Refuse("unknown argument '" + flag + "'");
            return result;
        }
        if (i + 1 >= args.size()) {
            result.error = Refuse(flag + " needs a value");
            return result;
        }
        const std::string& value = args[++i];
        sawRunFlag = true;

        if (flag == "--mode") {
            if (value == "arena") {
                o.mode = SimMode::Arena;
            } else if (value == "survival") {
                o.mode = SimMode::Survival;
            } else {
                result.error = Refuse("--mode '" + value + "' is not one of arena, survival");
                return result;
            }
        } else if (flag == "--seed") {
            if (!ParseNumber(value, o.seed)) {
                result.error = Refuse("--seed '" + value + "' is not a whole number from 0 to 18446744073709551615");
                return result;
            }
        } else if (flag == "--seconds") {
            double seconds = 0.0;
            if (!ParseNumber(value, seconds) || !std::isfinite(seconds) || seconds <= 0.0) {
                result.error = Refuse("--seconds '" + value + "' is not a number of seconds above 0");
                return result;
            }
            o.seconds = seconds;
        } else if (flag == "--bots") {
            int bots = 0;
            if (!ParseNumber(value, bots) || bots < 0 || bots > 1000) {
                result.error = Refuse("--bots '" + value + "' is not a whole number from 0 to 1000");
                return result;
            }
            o.bots = bots;
        } else if (flag == "--player") {
            if (value == "idle") {
                o.player = SimPlayer::Idle;
            } else if (value == "auto") {
                o.player = SimPlayer::Auto;
            } else {
                result.error = Refuse("--player '" + value + "' is not one of idle, auto");
                return result;
            }
        } else if (flag == "--ad") {
            if (value == "finished") {
                o.ad = SimAd::Finished;
            } else if (value == "skipped") {
                o.ad = SimAd::Skipped;
            } else if (value == "failed") {
                o.ad = SimAd::Failed;
            } else {
                result.error = Refuse("--ad '" + value + "' is not one of finished, skipped, failed");
                return result;
            }
        } else if (flag == "--profile" || flag == "--log") {
            if (value.empty()) {
                result.error = Refuse(flag + " needs a path");
                return result;
            }
            (flag == "--profile" ? o.profileDir : o.logFile) = value;
        }
    }

    if (o.validateMaps && sawRunFlag) {
        result.error = Refuse("--validate-maps takes no other options");
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace app
