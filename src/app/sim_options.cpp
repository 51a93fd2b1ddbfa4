/*
 * Turns the words of a command line into SimOptions, or into one line of refusal. The option
 * parser writes switches, plain numbers and texts straight into the result, while choices and
 * values that need a conversion wait in locals. A second pass then looks at which options were
 * present, refuses combinations that do not fit the mode and fills in what depends on it. `ok` is
 * set last, so a refused result may hold half-filled options and a caller has to test `ok` before
 * reading them.
 */
#include "app/sim_options.h"

#include "platform/cli/command_line.h"
#include "platform/map/map_data.h"

namespace app {

// Written by hand beside the options ParseSimOptions registers, so an option added there has to be
// added here too.
std::string SimUsage() {
    return "arena-sim --mode arena|survival [--seed N] [--seconds S] [--bots N] [--player idle|auto] "
           "[--ad finished|skipped|failed] [--profile DIR] [--log FILE] [--quiet] [--keep-going] [--server HOST:PORT] "
           "| arena-sim --mode pvp (--quick | --create NAME | --join NAME) [--name NICK] [--server HOST:PORT] [--seed "
           "N] "
           "[--seconds S] [--player auto|idle] [--log FILE] [--match-time S] [--fault-drop SHARE] [--fault-delay S] "
           "[--leave-at S [--rejoin-after S]] "
           "| "
           "arena-sim --validate-maps";
}

const char* ToString(SimMode mode) {
    return mode == SimMode::Arena ? "arena" : mode == SimMode::Survival ? "survival" : "pvp";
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
    // These words stand when the option is absent, so each has to be one of its option's choices
    // below.
    std::string mode = "arena", player = "auto", ad = "finished";
    int64_t bots = 0;
    bool quick = false;
    int64_t matchTime = 0;
    std::string create, join;

    CLI::App app("Plays the match scenes headless, faster than real time, and prints a JSON summary.", "arena-sim");
    app.add_flag("--validate-maps", o.validateMaps, "check every data file the game needs and exit");
    app.add_flag("--quiet", o.quiet, "print only the summary's JSON line");
    cli::AddPath(app, "--server", o.server, "room service HOST:PORT (default: ARENA_SERVER, else one in this process)");
    app.add_flag("--keep-going", o.keepGoing, "play on a profile in memory when the profile's key is at fault");
    // Kept by group so that presence can be counted after parsing. The four options registered
    // above are in neither group, so the group checks do not count them.
    const std::vector<CLI::Option*> runFlags = {
        cli::AddChoice(app, "--mode", mode, {"arena", "survival", "pvp"}, "the match scene to play"),
        cli::AddWhole(app, "--seed", o.seed, "seed of the match's random numbers"),
        cli::AddNumber(app, "--seconds", o.seconds, 0.0, 1e9, true, "game seconds to run at most"),
        // The player fills the last place of the roster.
        cli::AddWhole(app, "--bots", bots, 0, engine::kMaxRoster - 1, "bots in the roster besides the player"),
        cli::AddChoice(app, "--player", player, {"idle", "auto"}, "who plays the local fighter"),
        cli::AddChoice(app, "--ad", ad, {"finished", "skipped", "failed"}, "how every advert ends"),
        cli::AddPath(app, "--profile", o.profileDir, "profile directory (default: a temporary one)"),
        cli::AddPath(app, "--log", o.logFile, "write the match event log (JSON lines) to this file"),
    };
    const std::vector<CLI::Option*> pvpFlags = {
        app.add_flag("--quick", quick, "pvp: quick match, as the lobby's button"),
        cli::AddPath(app, "--create", create, "pvp: create the room NAME and host it"),
        cli::AddPath(app, "--join", join, "pvp: join the room NAME"),
        cli::AddPath(app, "--name", o.nickname, "pvp: the nickname to play under"),
        cli::AddNumber(app, "--leave-at", o.leaveAt, 0.0, 1e9, false, "pvp: leave the room this many seconds in"),
        cli::AddNumber(app, "--fault-drop", o.faultDrop, 0.0, 0.9, false, "pvp: share of received datagrams lost"),
        cli::AddNumber(app, "--fault-delay", o.faultDelay, 0.0, 2.0, false, "pvp: seconds what is received is held"),
        cli::AddWhole(app, "--match-time", matchTime, 2, 3600, "pvp: the host's match length, seconds"),
        cli::AddNumber(app, "--rejoin-after", o.rejoinAfter, 0.0, 1e9, false,
                       "pvp: seconds after leaving that Rejoin is pressed"),
    };

    const cli::Parsed parsed = cli::Parse(app, args, SimUsage());
    // Copied before the test below because a call for help comes back with `ok` false.
    result.help = parsed.help;
    if (!parsed.ok) {
        result.error = parsed.error;
        return result;
    }
    bool sawRunFlag = false;
    for (const CLI::Option* flag : runFlags) {
        sawRunFlag = sawRunFlag || flag->count() > 0;
    }
    // Presence counts, not value: `--validate-maps --mode arena` is refused although arena is the
    // default. PvP options beside it are refused further down, since the mode is then still Arena.
    if (o.validateMaps && sawRunFlag) {
        result.error = "--validate-maps takes no other options; usage: " + SimUsage();
        return result;
    }
    o.mode = mode == "survival" ? SimMode::Survival : mode == "pvp" ? SimMode::Pvp : SimMode::Arena;

    bool sawPvpFlag = false;
    for (const CLI::Option* flag : pvpFlags) {
        sawPvpFlag = sawPvpFlag || flag->count() > 0;
    }
    // Create and join are counted by presence, so an empty name still counts as a way in and is
    // refused below for its name. `--quick --join X` gives 2 and is refused here.
    const int ways =
        int(quick) + int(app.get_option("--create")->count() > 0) + int(app.get_option("--join")->count() > 0);
    if (o.mode != SimMode::Pvp && sawPvpFlag) {
        result.error = "--quick, --create, --join, --name, --match-time, --fault-drop, --fault-delay, --leave-at and "
                       "--rejoin-after need --mode pvp; "
                       "usage: " +
                       SimUsage();
        return result;
    }
    if (o.mode == SimMode::Pvp) {
        if (ways != 1) {
            result.error =
                "--mode pvp takes exactly one of --quick, --create NAME and --join NAME; usage: " + SimUsage();
            return result;
        }
        if (app.get_option("--bots")->count() > 0) {
            result.error = "--bots is for arena and survival; a pvp room's host adds its own; usage: " + SimUsage();
            return result;
        }
        // With exactly one way given, no quick and no text in `create` means join, or create with
        // an empty name; the latter yields an empty `roomName` and stops at the next check.
        o.room = quick ? SimRoom::Quick : create.empty() ? SimRoom::Join : SimRoom::Create;
        o.roomName = quick ? "" : create.empty() ? join : create;
        if (!quick && o.roomName.empty()) {
            result.error = "the room's name is empty; usage: " + SimUsage();
            return result;
        }
        if (app.get_option("--match-time")->count() > 0) {
            o.matchTime = int(matchTime);
        }
        // Tests for presence, so a typed `--seconds 180` stays 180, while an absent one goes from
        // the general default of 180 to 240.
        if (app.get_option("--seconds")->count() == 0) {
            o.seconds = kPvpSeconds;
        }
    }
    o.player = player == "idle" ? SimPlayer::Idle : SimPlayer::Auto;
    o.ad = ad == "skipped" ? SimAd::Skipped : ad == "failed" ? SimAd::Failed : SimAd::Finished;
    // `--bots 0` asks for the player alone, while leaving it out keeps the optional empty; the
    // local holds 0 in both cases, so the count has to tell them apart.
    if (app.get_option("--bots")->count() > 0) {
        o.bots = int(bots);
    }
    result.ok = true;
    return result;
}

} // namespace app
