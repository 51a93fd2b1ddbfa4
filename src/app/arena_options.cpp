/*
 * Turns the command line into the options that main acts on. Each switch is registered with the
 * CLI11 parser against a field of the result, so parsing fills the options in place. What the
 * parser cannot bind directly is settled afterwards: the quality level is narrowed to int, and two
 * flags record whether size and fullscreen were given at all. Help text or an error travels back
 * in the same result, and main prints it.
 */
#include "app/arena_options.h"

#include "platform/camera/quality_settings.h"
#include "platform/cli/command_line.h"

namespace app {

std::string ArenaUsage() {
    return "arena [--mode arena|survival|pvp] [--exit-after SECONDS] [--screenshot FILE.png] [--quality 0-4] "
           "[--headless] [--verbose] [--profile DIR] [--size WxH] [--fullscreen|--windowed] [--pass-times] "
           "[--fixed-frame] [--script FILE] [--server HOST:PORT] [--hero-sheet]";
}

ArenaParse ParseArenaOptions(const std::vector<std::string>& args) {
    namespace cli = engine::cli;
    ArenaParse result;
    ArenaOptions& o = result.options;
    // Stays -1 when --quality is absent. The parser admits nothing below 0, so the caller can tell
    // "not given" from level 0 and then leaves the quality level alone.
    int64_t quality = -1;

    CLI::App app("The arena brawler in a window; without a display, a short headless Arena.", "arena");
    cli::AddChoice(app, "--mode", o.mode, {"arena", "survival", "pvp"},
                   "go straight into this match, or the online lobby for pvp (default: the menu)");
    cli::AddNumber(app, "--exit-after", o.exitAfter, 0.0, 1e9, false, "quit after this many wall seconds");
    cli::AddPath(app, "--screenshot", o.screenshot, "write the last frame to this PNG file (with --exit-after)");
    cli::AddWhole(app, "--quality", quality, 0, int64_t(engine::QualitySettings::kNames.size()) - 1,
                  "graphics quality level");
    app.add_flag("--headless", o.headless, "run with no window even with a display");
    app.add_flag("--verbose", o.verbose, "show the diagnostic log on standard error too");
    cli::AddPath(app, "--profile", o.profile, "profile directory (default: the person's own)");
    // The size is parsed straight into the window settings, and a bad value is thrown as a CLI11
    // validation error. When the switch is repeated, the last one wins.
    app.add_option_function<std::string>(
           "--size",
           [&o](const std::string& value) {
               std::string error;
               if (!engine::ParseWindowSize(value, o.window, error)) {
                   throw CLI::ValidationError("--size '" + value + "' is not WIDTHxHEIGHT with sides 1 to " +
                                              std::to_string(engine::kMaxWindowSide));
               }
           },
           "window size in pixels, for example 1920x1080 (remembered)")
        ->type_name("WxH")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    CLI::Option* fullscreen =
        app.add_flag("--fullscreen", o.window.fullscreen, "cover the display at the desktop's resolution (remembered)");
    bool windowed = false;
    app.add_flag("--windowed", windowed, "open a window, even when fullscreen was remembered")->excludes(fullscreen);
    app.add_flag("--pass-times", o.passTimes, "with --exit-after: print what each render pass costs");
    app.add_flag("--fixed-frame", o.fixedFrame,
                 "step the game 1/60 s a frame in the window, as headless runs do, so a run plays out the same");
    cli::AddPath(app, "--script", o.script, "play this UI script (one step a line), in the window or headless");
    cli::AddPath(app, "--server", o.server, "room service HOST:PORT (default: ARENA_SERVER, else one in this process)");
    app.add_flag("--hero-sheet", o.heroSheet, "show every hero side by side at the match camera's distance");

    const cli::Parsed parsed = cli::Parse(app, args, ArenaUsage());
    // Copied before the failure check, because main looks at the help text before it looks at ok.
    result.help = parsed.help;
    if (!parsed.ok) {
        result.error = parsed.error;
        return result;
    }
    o.quality = int(quality);
    o.sizeGiven = app.count("--size") > 0;
    // Either flag counts as a choice. With --windowed, fullscreen stays false but is marked as
    // given, so that false can override a remembered fullscreen; with neither flag, false means
    // only that nothing was asked.
    o.fullscreenGiven = o.window.fullscreen || windowed;
    result.ok = true;
    return result;
}

} // namespace app
