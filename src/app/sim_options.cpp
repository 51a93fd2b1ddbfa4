#include "app/sim_options.h"

#include "platform/cli/command_line.h"
#include "platform/map/map_data.h"

namespace app {

std::string SimUsage() {
    return "arena-sim --mode arena|survival [--seed N] [--seconds S] [--bots N] [--player idle|auto] "
           "[--ad finished|skipped|failed] [--profile DIR] [--log FILE] [--quiet] [--keep-going] [--server HOST:PORT] "
           "| "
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
    namespace cli = engine::cli;
    SimParse result;
    SimOptions& o = result.options;
    std::string mode = "arena", player = "auto", ad = "finished";
    int64_t bots = 0;

    CLI::App app("Plays the match scenes headless, faster than real time, and prints a JSON summary.", "arena-sim");
    app.add_flag("--validate-maps", o.validateMaps, "check every data file the game needs and exit");
    app.add_flag("--quiet", o.quiet, "print only the summary's JSON line");
    cli::AddPath(app, "--server", o.server, "room service HOST:PORT (default: ARENA_SERVER, else one in this process)");
    app.add_flag("--keep-going", o.keepGoing, "play on a profile in memory when the profile's key is at fault");
    const std::vector<CLI::Option*> runFlags = {
        cli::AddChoice(app, "--mode", mode, {"arena", "survival"}, "the match scene to play"),
        cli::AddWhole(app, "--seed", o.seed, "seed of the match's random numbers"),
        cli::AddNumber(app, "--seconds", o.seconds, 0.0, 1e9, true, "game seconds to run at most"),
        // The player fills the last place of the roster.
        cli::AddWhole(app, "--bots", bots, 0, engine::kMaxRoster - 1, "bots in the roster besides the player"),
        cli::AddChoice(app, "--player", player, {"idle", "auto"}, "who plays the local fighter"),
        cli::AddChoice(app, "--ad", ad, {"finished", "skipped", "failed"}, "how every advert ends"),
        cli::AddPath(app, "--profile", o.profileDir, "profile directory (default: a temporary one)"),
        cli::AddPath(app, "--log", o.logFile, "write the match event log (JSON lines) to this file"),
    };

    const cli::Parsed parsed = cli::Parse(app, args, SimUsage());
    result.help = parsed.help;
    if (!parsed.ok) {
        result.error = parsed.error;
        return result;
    }
    bool sawRunFlag = false;
    for (const CLI::Option* flag : runFlags) {
        sawRunFlag = sawRunFlag || flag->count() > 0;
    }
    if (o.validateMaps && sawRunFlag) {
        result.error = "--validate-maps takes no other options; usage: " + SimUsage();
        return result;
    }
    o.mode = mode == "survival" ? SimMode::Survival : SimMode::Arena;
    o.player = player == "idle" ? SimPlayer::Idle : SimPlayer::Auto;
    o.ad = ad == "skipped" ? SimAd::Skipped : ad == "failed" ? SimAd::Failed : SimAd::Finished;
    if (app.get_option("--bots")->count() > 0) {
        o.bots = int(bots);
    }
    result.ok = true;
    return result;
}

} // namespace app
