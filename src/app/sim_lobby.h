#pragma once

#include "app/real_time_stepper.h"
#include "app/sim_options.h"

#include <string>

namespace app {

/// What the lobby would do for a headless PvP run: connect, wait for the room list, then create the room, pick
/// one by quick match (creating one with bots when none is open) or name the one to join, and leave `roomName`
/// and `bots` in the toolkit for "_OnlineScene". False, with one line in `error`, when the service does not
/// answer or the room cannot be created.
bool RunSimLobby(RealTimeStepper& stepper, const SimOptions& options, const std::string& nickname, std::string& error);

} // namespace app
