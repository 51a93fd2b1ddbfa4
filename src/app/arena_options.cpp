#include "app/arena_options.h"

#include "platform/camera/quality_settings.h"
#include "platform/cli/command_line.h"

namespace app {

std::string ArenaUsage() {
    return "arena [--mode arena|survival] [--exit-after SECONDS] [--screenshot FILE.png] [--quality 0-4] "
           "[--headless] [--profile DIR]";
}

ArenaParse ParseArenaOptions(const std::vector<std::string>& args) {
    namespace cli = engine::cli;
    ArenaParse result;
    ArenaOptions& o = result.options;
    int64_t quality = -1;

    CLI::App app("The arena brawler in a window; without a display, a short headless Arena.", "arena");
    cli::AddChoice(app, "--mode", o.mode, {"arena", "survival"}, "the match to play");
    cli::AddNumber(app, "--exit-after", o.exitAfter, 0.0, 1e9, false, "quit after this many wall seconds");
    cli::AddPath(app, "--screenshot", o.screenshot, "write the last frame to this PNG file (with --exit-after)");
    cli::AddWhole(app, "--quality", quality, 0, int64_t(engine::QualitySettings::kNames.size()) - 1,
                  "graphics quality level");
    app.add_flag("--headless", o.headless, "play the headless Arena even with a display");
    cli::AddPath(app, "--profile", o.profile, "profile directory (default: the person's own)");

    const cli::Parsed parsed = cli::Parse(app, args, ArenaUsage());
    result.help = parsed.help;
    if (!parsed.ok) {
        result.error = parsed.error;
        return result;
    }
    o.quality = int(quality);
    result.ok = true;
    return result;
}

} // namespace app
