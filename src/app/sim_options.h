#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// Which match scene a headless run plays.
enum class SimMode { Arena, Survival, Pvp };
/// How a PvP run finds its room.
enum class SimRoom { Quick, Create, Join };
/// Who drives the local player's fighter: nobody, or the autopilot through the touch controls.
enum class SimPlayer { Idle, Auto };
/// How every rewarded or interstitial advert of the run ends.
enum class SimAd { Finished, Skipped, Failed };

/// Everything `arena-sim` was asked to do.
struct SimOptions {
    bool validateMaps = false; ///< --validate-maps: check the maps and exit; every other field is unused
    SimMode mode = SimMode::Arena;
    uint64_t seed = 1;
    double seconds = 180.0;  ///< game time to run at most, seconds (> 0)
    std::optional<int> bots; ///< roster of this many bots plus the player; none keeps the scene's
    SimPlayer player = SimPlayer::Auto;
    SimAd ad = SimAd::Finished;
    std::string profileDir; ///< empty: a fresh temporary directory
    std::string logFile;    ///< event log file; empty: none
    bool quiet = false;     ///< only the summary's JSON line, no progress bar, no diagnostics
    std::string server;     ///< room service HOST:PORT; empty: ARENA_SERVER or the one in this process
    bool keepGoing = false; ///< --keep-going: play on a profile in memory when the store key is at fault
    // PvP only.
    SimRoom room = SimRoom::Quick;
    std::string roomName;         ///< --create NAME or --join NAME
    std::string nickname;         ///< --name NICK; empty: the stored nickname or the device's name
    double leaveAt = -1.0;        ///< --leave-at S: leave the room S seconds into the run (as Escape does); -1 never
    std::optional<int> matchTime; ///< --match-time S: the room host's match length; none keeps the scene's
    double rejoinAfter = 2.0;
    double faultDrop = 0.0;  ///< --fault-drop SHARE: share of received datagrams lost (the client's fault mode)
    double faultDelay = 0.0; ///< --fault-delay S: what is received is held this long
                             ///< --rejoin-after S: seconds after leaving that the reconnect popup's Rejoin is pressed
};

/// Outcome of parsing: the options, the help text when --help was asked for, or the one line that says
/// what was wrong and what is accepted.
struct SimParse {
    bool ok = false;
    SimOptions options;
    std::string help;
    std::string error;
};

/// How long a PvP run waits at most when --seconds is not given: a whole match and time to find the room.
inline constexpr double kPvpSeconds = 240.0;

/// Exit code of a refused command line.
inline constexpr int kUsageExitCode = 2;

/// Parses the arguments after the program name. Never throws; a bad line or --help leaves `ok` false.
SimParse ParseSimOptions(const std::vector<std::string>& args);

/// The usage line printed with every refusal.
std::string SimUsage();

const char* ToString(SimMode mode);
const char* ToString(SimPlayer player);
const char* ToString(SimAd ad);

} // namespace app
