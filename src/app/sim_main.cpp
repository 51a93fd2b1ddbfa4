// arena-sim: plays the real match scenes with no window, as fast as the machine allows, and reports.
#include "app/game_data.h"
#include "app/game_setup.h"
#include "app/match_scenes.h"
#include "app/online_scene.h"
#include "app/online_setup.h"
#include "app/sim_lobby.h"
#include "app/sim_options.h"
#include "app/sim_summary.h"
#include "bots/autopilot.h"
#include "bots/character_ai.h"
#include "bots/revive_chooser.h"
#include "fighter/character_animator.h"
#include "fighter/player_model.h"
#include "match/game_manager.h"
#include "match/player_info.h"
#include "online/character_online.h"
#include "online/online_game_logic.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"
#include "platform/net/network.h"
#include "platform/net/network_system.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/advertising.h"
#include "platform/store/profile.h"
#include "platform/store/secure_store.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The hook is a plain function, so the settings it applies live here for the run.
std::optional<int> g_rosterBots;
// Unset leaves the manager's own value alone, as with the bots above; main fills both before it
// installs the hook.
std::optional<int> g_matchTime;

// Called on the match manager through the hook main installs. The roster size counts the local
// fighter too, so 7 bots make `maxPlayer` 8.
void ApplyRunSettings(match::GameManager& gm) {
    if (g_rosterBots) {
        gm.maxPlayer = *g_rosterBots + 1;
    }
    if (g_matchTime) {
        gm.matchTime = *g_matchTime;
    }
}

// Every file play needs, checked by the loaders play uses.
int ValidateData() {
    // The loader needs a matrix to work on; it is dropped afterwards, as only the report matters
    // here.
    engine::LayerMatrix layers;
    const game::DataReport report = game::LoadGameData(layers);
    for (const std::string& line : report.lines) {
        std::printf("%s\n", line.c_str());
    }
    return report.ok ? 0 : 1;
}

// The hero's name as resources know it ("Model 3"), from the model object the match manager made.
std::string ModelName(const fighter::CharacterAnimator& fighter) {
    if (!fighter.model) {
        return "";
    }
    std::string name = fighter.model->gameObject().name;
    // Cuts from the marker to the end of the name: "Model 3(Clone)" becomes "Model 3".
    if (const size_t clone = name.find("(Clone)"); clone != std::string::npos) {
        name.erase(clone);
    }
    return name;
}

// Lists the match's records for the "match_start" event. Without a manager the result is an empty
// array, not null, so readers of the log can always iterate it.
nlohmann::json Roster() {
    nlohmann::json roster = nlohmann::json::array();
    const match::GameManager* gm = match::GameManager::Instance;
    if (!gm) {
        return roster;
    }
    for (const auto& record : gm->playerList) {
        const fighter::CharacterAnimator* fighter = record->character.Get();
        // A record may have no fighter, and a fighter may have no AI; either way the entry is
        // still written, with iq 0.
        const bots::CharacterAI* brain = fighter ? fighter->GetComponent<bots::CharacterAI>() : nullptr;
        roster.push_back({{"name", record->name},
                          {"model", fighter ? ModelName(*fighter) : ""},
                          {"iq", brain ? brain->iq : 0},
                          {"player", record->isPlayer}});
    }
    return roster;
}

// A profile of the run's own, so a headless match never touches the person's records.
std::string MakeTemporaryProfile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "arena-sim-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so it needs a writable, null-terminated copy of the
    // pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        // An empty result means failure, which main turns into exit code 1.
        return "";
    }
    return buffer.data();
}

// A profile the run cannot write would silently fall back to memory and lose the run's records.
bool CanWriteDirectory(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The error code is tested, not the return value, because create_directories also returns
    // false when the directory is already there.
    if (ec) {
        return false;
    }
    // Actually writing a file catches cases permission bits do not show, such as a read-only
    // mount. The process id keeps runs that share a directory from using the same probe.
    const std::string probe = dir + "/.arena-sim-write-check-" + std::to_string(::getpid());
    std::FILE* f = std::fopen(probe.c_str(), "w");
    if (!f) {
        return false;
    }
    std::fclose(f);
    std::filesystem::remove(probe, ec);
    return true;
}

// The final standing of every record, as this peer sees it.
nlohmann::json Standings() {
    // Entries keep the order of the player list; they are not sorted by rank.
    nlohmann::json players = nlohmann::json::array();
    if (const match::GameManager* gm = match::GameManager::Instance) {
        for (const auto& record : gm->playerList) {
            players.push_back({{"name", record->name},
                               {"pid", record->pid},
                               {"score", record->score},
                               {"kills", record->kills},
                               {"rank", record->rank},
                               {"bot", record->isBot}});
        }
    }
    return players;
}

// What a PvP peer adds to its summary, gathered from the online events as they come.
struct OnlineFigures {
    nlohmann::json out = nlohmann::json::object();
    // Service time at the first start event. The -1 doubles as "not started yet", which is how
    // Seen tells the first start event from a later one.
    double startServiceTime = -1.0;
    // Not owned. Must be set before a start or end event arrives, since Seen reads it without a
    // check.
    const app::RealTimeStepper* stepper = nullptr;
    // Readings of running totals taken at the start of the match. They are subtracted at its end,
    // so the lobby's traffic and frames stay out of the figures.
    uint64_t bytesIn = 0, bytesOut = 0, frames = 0;
    double cpu = 0.0;

    // Looks the session up anew on each call and gives null when the world has no network system,
    // so callers must check it.
    static const net::ClientSession* Session() {
        const auto* network = engine::World::Current().GetSystem<engine::NetworkSystem>();
        return network ? &network->session() : nullptr;
    }

    std::string joinFailed; ///< why the room could not be joined, when it could not
    double lostAt = -1.0;   ///< game time the room was lost before the end; -1 while it is not

    // Fed by the event log observer in main, in PvP runs only. Missing fields fall back to the
    // defaults given to value(), so an event with fewer keys still counts.
    void Seen(const std::string& ev, const nlohmann::json& event) {
        if (ev == "online_lost") {
            lostAt = event.value("t", 0.0);
        } else if (ev == "online_join_failed") {
            joinFailed = "could not join the room \"" + event.value("room", "") + "\": " + event.value("reason", "");
        } else if (ev == "online_joined") {
            out["pid"] = event.value("pid", -1);
            out["room"] = event.value("room", "");
        } else if ((ev == "server_start" || ev == "online_start") && startServiceTime < 0.0) {
            // Two kinds of event can mark the start. Whichever comes first sets the baseline, and
            // the other no longer matches the condition above.
            startServiceTime = engine::Network::time();
            out["start_timer"] = event.value("timer", 0);
            out["start_service_time"] = startServiceTime;
            // The first frame of the match: how long it took from the start of the run.
            out["join_seconds"] = stepper->sinceStart();
            if (const net::ClientSession* s = Session()) {
                bytesIn = s->bytesReceived();
                bytesOut = s->bytesSent();
            }
            frames = stepper->frames();
            cpu = stepper->cpuSeconds();
        } else if (ev == "host_change") {
            // The count lives in the JSON itself, so a run without a host change has no such key
            // at all.
            out["host_changes"] = out.value("host_changes", 0) + 1;
        } else if (ev == "match_end") {
            const double now = engine::Network::time();
            out["host"] = engine::Network::isMasterClient();
            out["end_service_time"] = now;
            // If no start was seen the length is 0, which also keeps the byte rates below from
            // dividing by it.
            const double seconds = startServiceTime < 0.0 ? 0.0 : now - startServiceTime;
            out["match_seconds"] = seconds;
            out["players"] = Standings();
            const online::CopyMotion& motion = online::CharacterOnline::copyMotion;
            out["copy_frames"] = motion.frames;
            // Rounded to one decimal: 7.26 becomes 72.6, then 73, then 7.3.
            out["copy_fastest"] = std::round(motion.fastest * 10.0f) / 10.0f;
            out["copy_jumps"] = motion.jumps;
            out["copy_dead_pose_frames"] = motion.deadPose;
            out["copy_tilted_frames"] = motion.tilted;
            out["copy_dead_sliding_frames"] = motion.deadSliding;
            if (const net::ClientSession* s = Session(); s && seconds > 0.0) {
                // Average over the match: 30000 bytes at the start and 150000 at the end of 60 s
                // give 2000 per second.
                out["bytes_in_per_second"] = std::round(double(s->bytesReceived() - bytesIn) / seconds);
                out["bytes_out_per_second"] = std::round(double(s->bytesSent() - bytesOut) / seconds);
            }
            // Guards the division. The time covers the world's frames on this thread, not the
            // sleeps between them: 1.2 s over 6000 frames is 0.2 ms.
            if (stepper->frames() > frames) {
                out["cpu_ms_per_frame"] = 1000.0 * (stepper->cpuSeconds() - cpu) / double(stepper->frames() - frames);
            }
        }
    }
};

} // namespace

// Runs in stages: options, profile and event log, game registration, the world with its frame
// loop, then shutdown and the summary. Bad options, an unwritable profile directory and a store
// key problem return kUsageExitCode; other failures return 1. Checks that depend on how the match
// went wait until the summary is printed.
int main(int argc, char** argv) {
    const app::SimParse parse = app::ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parse.help.empty()) {
        std::fputs(parse.help.c_str(), stdout);
        return 0;
    }
    if (!parse.ok) {
        std::fprintf(stderr, "arena-sim: %s\n", parse.error.c_str());
        return app::kUsageExitCode;
    }
    const app::SimOptions& options = parse.options;
    // Done in every mode, so a malformed service address stops an offline run too.
    if (std::string error; !app::ConfigureOnline(options.server, error)) {
        std::fprintf(stderr, "arena-sim: %s\n", error.c_str());
        return app::kUsageExitCode;
    }
    if (options.quiet) {
        engine::Log::SetQuiet(true);
    }
    // Returns before a profile, an event log or a world exists, so checking the data leaves none
    // of them behind.
    if (options.validateMaps) {
        return ValidateData();
    }

    std::string profile = options.profileDir;
    std::string temporaryProfile;
    // Only a directory named by the user is probed, and it is created if missing; an empty option
    // leads to the temporary one below.
    if (!profile.empty() && !CanWriteDirectory(profile)) {
        std::fprintf(stderr, "arena-sim: cannot write the profile directory %s\n", profile.c_str());
        return app::kUsageExitCode;
    }
    if (profile.empty()) {
        // `temporaryProfile` marks the directory as this run's to delete at the end. It stays
        // empty for a directory the user named, which must never be removed.
        temporaryProfile = profile = MakeTemporaryProfile();
        if (profile.empty()) {
            std::fprintf(stderr, "arena-sim: cannot create a temporary profile directory\n");
            return 1;
        }
    }
    // Has to come before Profile::Open. The final 1 replaces a value inherited from the shell.
    setenv("ARENA_PROFILE_DIR", profile.c_str(), 1);
    if (!options.logFile.empty() && !engine::EventLog::Open(options.logFile)) {
        std::fprintf(stderr, "arena-sim: cannot write the event log %s\n", options.logFile.c_str());
        return 1;
    }

    // A store key at fault (or a profile that cannot be made) leaves the session on a profile in memory;
    // a scripted run must not mistake that for its records being kept.
    if (const engine::StoreStatus opened = engine::Profile::Open(); !opened.ok && !options.keepGoing) {
        // A key problem is reported with the usage code, other trouble opening the profile with 1,
        // so a calling script can tell them apart.
        const bool keyProblem = !engine::Profile::KeyProblem().empty();
        std::fprintf(stderr, "arena-sim: %s (or pass --keep-going to play on it anyway)\n", opened.message.c_str());
        return keyProblem ? app::kUsageExitCode : 1;
    }

    const game::SetupResult setup = game::RegisterGame();
    if (!setup.ok) {
        for (const std::string& line : setup.errors) {
            std::fprintf(stderr, "arena-sim: %s\n", line.c_str());
        }
        return 1;
    }

    game::WriteProfileDefaults();

    app::SimResult result;
    result.mode = app::ToString(options.mode);
    result.seed = options.seed;
    const bool pvp = options.mode == app::SimMode::Pvp;
    OnlineFigures figures;
    // The observer holds references to `result` and `figures`. Both are declared outside the
    // world's block, so events sent while the world is torn down still reach living objects.
    engine::EventLog::SetObserver([&result, &figures, pvp](const nlohmann::json& event) {
        const std::string ev = event.value("ev", "");
        if (pvp) {
            figures.Seen(ev, event);
        }
        if (ev == "kill") {
            ++result.kills;
        } else if (ev == "respawn") {
            ++result.respawns;
        } else if (ev == "match_end" && !result.matchEnd) {
            // Only the first end is kept; it also stops the frame loop.
            result.matchEnd = event;
        }
    });

    {
        // This block bounds the world's life: it is gone before the observer is removed and the
        // event log closed.
        engine::WorldDef def;
        def.fixedFrameTime = 1.0f / 60.0f;
        engine::World world(def);
        // Seeded before the game's systems are installed, so whatever they draw from this
        // generator already follows the run's seed.
        world.EnsureSystem<engine::RandomGenerator>().Seed(options.seed);
        game::InstallSystems(world);
        g_rosterBots = options.bots;
        g_matchTime = options.matchTime;
        // Installed before the scene is loaded, and only when there is a setting to override.
        if (g_rosterBots || g_matchTime) {
            game::SetMatchManagerHook(&ApplyRunSettings);
        }
        if (options.player == app::SimPlayer::Auto) {
            world.AddSystem<bots::AutopilotDriver>(engine::InputSystem::Of(world).AddDevice<engine::ScriptedInput>());
            world.AddSystem<bots::ReviveChooser>();
        }
        engine::Advertising::SetResult(options.ad == app::SimAd::Finished  ? engine::AdResult::Finished
                                       : options.ad == app::SimAd::Skipped ? engine::AdResult::Skipped
                                                                           : engine::AdResult::Failed);
        const char* scene = options.mode == app::SimMode::Arena      ? "_Scene1"
                            : options.mode == app::SimMode::Survival ? "_Scene2"
                                                                     : "_OnlineScene";
        // Offline runs step the world directly and do not use its pacing.
        app::RealTimeStepper stepper(world, def.fixedFrameTime);
        figures.stepper = &stepper;
        bool left = false;
        if (pvp) {
            if (!options.nickname.empty()) {
                // Stored first, so that the GetNickname call below can find it.
                engine::SecureStore::SetString("nickname", options.nickname);
            }
            const std::string nickname = online::OnlineGameLogic::GetNickname();
            // The callback refers to the local `left`, so it is taken out again before this block
            // ends.
            game::SetOnlineLeave([&left] { left = true; });
            if (std::string error; !app::RunSimLobby(stepper, options, nickname, error)) {
                std::fprintf(stderr, "arena-sim: %s\n", error.c_str());
                engine::Network::Disconnect();
                return 1;
            }
        }
        if (!engine::SceneManager::LoadScene(scene)) {
            std::fprintf(stderr, "arena-sim: the scene %s is not registered\n", scene);
            return 1;
        }

        const bool progress = !options.quiet && isatty(2);
        const auto wallStart = std::chrono::steady_clock::now();
        auto lastBar = wallStart;
        const auto wallSince = [&wallStart](auto now) {
            return std::chrono::duration<double>(now - wallStart).count();
        };

        // In PvP the lobby has already advanced the world's clock, so --leave-at counts from here.
        // With 4 s spent in the lobby, leaving at 20 happens at world time 24. The loop's own
        // limit uses the full clock, lobby included.
        const double runStart = world.time();
        // The first frame runs ahead of the loop so the scene has had a step before Roster looks
        // at it. PvP steps wait for the wall clock; offline ones run at full speed.
        pvp ? stepper.Step() : world.Step();
        engine::EventLog::Emit("match_start", {{"mode", result.mode}, {"seed", options.seed}, {"roster", Roster()}});
        bool leaveDone = false;
        while (world.time() < options.seconds && !result.matchEnd && !left) {
            if (!pvp) {
                world.Step();
            } else {
                stepper.Step();
                const double t = world.time() - runStart;
                // `joinFailed` is not cleared, as it also decides the exit code at the end; the
                // click is repeated each frame until the scene is left.
                if (!figures.joinFailed.empty() && online::OnlineGameLogic::Instance) {
                    online::OnlineGameLogic::Instance->Click_Failed(); // as a person would, from the failure popup
                }
                // A negative time turns this off. If the moment comes before the room is joined,
                // the leave waits until it is, and `leaveDone` keeps it to one.
                if (options.leaveAt >= 0.0 && !leaveDone && t >= options.leaveAt && engine::Network::inRoom()) {
                    engine::Log::Line("arena-sim: leaving the room as Escape would");
                    engine::Network::LeaveRoom();
                    leaveDone = true;
                }
                // A room lost before the end: Rejoin is pressed on the reconnect popup a moment later, which
                // leaves the scene when there is nothing to rejoin.
                if (figures.lostAt >= 0.0 && world.time() >= figures.lostAt + options.rejoinAfter &&
                    !engine::Network::inRoom() && online::OnlineGameLogic::Instance) {
                    // Cleared before the click, so one loss gives one press and a new
                    // "online_lost" can arm it again. Lost at 40 with a delay of 2, the press
                    // comes on the first frame at or after 42.
                    figures.lostAt = -1.0;
                    online::OnlineGameLogic::Instance->Click_Retry();
                }
            }
            if (progress) {
                const auto now = std::chrono::steady_clock::now();
                // Redraws at most about four times a second, however fast the frames go by.
                if (now - lastBar > std::chrono::milliseconds(250)) {
                    lastBar = now;
                    const double wall = wallSince(now);
                    const std::string bar =
                        app::ProgressLine(world.time(), options.seconds, wall > 0.0 ? world.time() / wall : 0.0);
                    std::fputs(bar.c_str(), stderr);
                }
            }
        }
        if (pvp) {
            // A few more frames, so the leave and the last calls reach the service.
            stepper.StepFor(0.25);
            engine::Network::Disconnect();
            game::SetOnlineLeave(nullptr);
            // Copied after the extra frames, so events that arrive during them are still included.
            result.online = figures.out;
        }
        // Wall time starts once the scene is loaded, while the simulated time below is the world's
        // whole clock, with the lobby in it.
        result.wallSeconds = wallSince(std::chrono::steady_clock::now());
        result.simSeconds = world.time();
        result.frames = world.frameCount();
        if (progress) {
            std::fputs("\n", stderr);
        }
    }
    engine::EventLog::SetObserver(nullptr);
    // Comes after the client has disconnected and before the event log is closed.
    app::StopEmbeddedService();
    std::string logError;
    const bool logWritten = engine::EventLog::Close(&logError);
    // -1 stands for a peak that could not be read.
    result.peakRssMb = app::PeakRssMb().value_or(-1.0);

    if (!options.quiet) {
        for (const std::string& line : app::SummaryLines(result)) {
            std::printf("%s\n", line.c_str());
        }
    }
    // Printed even with --quiet and even when a check below fails the run. Errors go to stderr, so
    // this stays the last line on stdout.
    std::printf("%s\n", app::SummaryJson(result).dump().c_str());
    // printf only fills a buffer, so a full disk may not show until the flush; ferror catches a
    // write that failed earlier.
    const bool summaryWritten = std::fflush(stdout) == 0 && !std::ferror(stdout);
    // Both figures are taken before Close, while the profile is still open.
    const int failedWrites = engine::Profile::FailedWrites();
    const std::string firstFailure = engine::Profile::FirstFailedWrite();
    engine::Profile::Close();
    if (!temporaryProfile.empty()) {
        // Leftovers in the temporary directory do not change the exit code.
        std::error_code ignored;
        std::filesystem::remove_all(temporaryProfile, ignored);
    }
    // From here on only the exit code is decided, and the first failure found is the one reported.
    // The clean-up is already done, so these returns skip none of it.
    if (!logWritten) {
        std::fprintf(stderr, "arena-sim: %s\n", logError.c_str());
        return 1;
    }
    if (!summaryWritten) {
        std::fprintf(stderr, "arena-sim: the summary could not be written to standard output\n");
        return 1;
    }
    // Tested before the missing end, because a failed join leaves no end either and this message
    // gives the real reason.
    if (!figures.joinFailed.empty()) {
        std::fprintf(stderr, "arena-sim: %s\n", figures.joinFailed.c_str());
        return 1;
    }
    // Only PvP needs an end: an offline run that reaches its time limit still returns 0.
    if (pvp && !result.matchEnd) {
        std::fprintf(stderr,
                     "arena-sim: the match did not end on this peer (the room was lost or --seconds ran out)\n");
        return 1;
    }
    if (failedWrites > 0) {
        std::fprintf(stderr, "arena-sim: %d profile writes failed, so the run's records are not all kept; first: %s\n",
                     failedWrites, firstFailure.c_str());
        return 1;
    }
    return 0;
}
