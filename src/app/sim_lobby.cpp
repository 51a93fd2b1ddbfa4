/*
 * Takes a headless peer from no connection to the point where the online scene can load: connect,
 * optional network faults, lobby, then one of three ways to a room. The outcome is left in
 * ToolKit's statics: `roomName` is filled when there is a room still to join and stays empty when
 * this peer created one. Answers from the service are seen while the world is stepped, so the
 * waits go through the stepper instead of blocking the thread.
 */
#include "app/sim_lobby.h"

#include "match/tool_kit.h"
#include "online/quick_match.h"
#include "platform/core/event_log.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/net/network.h"
#include "platform/net/network_system.h"

namespace app {
namespace {

// The lobby's settings: its region and room sizes, and the quick match's pauses.
constexpr const char* kRegion = "cn";
// Goes into the options of rooms created here; the quick match search is given the 8 below
// instead.
constexpr uint8_t kMaxPlayers = 10;
constexpr int32_t kDisplayMaxPlayers = 8;
// Wall time, and counted afresh for each wait: entering the lobby and creating a room may take 10
// s apiece.
constexpr double kAnswerSeconds = 10.0;

// Creates a room and waits for the service's answer.
bool Create(RealTimeStepper& stepper, const std::string& name, const std::string& nickname, std::string& error) {
    bool joined = false;
    std::string failed;
    // Registered before CreateRoom is called, so the answer cannot slip by unheard.
    const int listener = engine::Network::AddListener([&](const engine::NetEventInfo& e) {
        if (e.type == engine::NetEvent::JoinedRoom) {
            joined = true;
        } else if (e.type == engine::NetEvent::CreateRoomFailed || e.type == engine::NetEvent::Disconnected) {
            // The wait below ends on a non-empty `failed`, so a failure without a message must
            // still put some text here.
            failed = e.message.empty() ? "no reason given" : e.message;
        }
    });
    engine::Network::CreateRoom(name, online::GetRoomOptions(nickname, engine::Network::GetPing(), kMaxPlayers));
    const bool answered = stepper.StepUntil([&] { return joined || !failed.empty(); }, kAnswerSeconds);
    // The listener refers to locals of this call, so it has to go before either return.
    engine::Network::RemoveListener(listener);
    if (joined) {
        return true;
    }
    error = "the room \"" + name + "\" could not be created: " + (answered ? failed : "the service did not answer");
    return false;
}

} // namespace

bool RunSimLobby(RealTimeStepper& stepper, const SimOptions& options, const std::string& nickname, std::string& error) {
    using match::ToolKit;
    // These are statics that outlast a call, so values left from before are wiped first.
    ToolKit::roomName.clear();
    ToolKit::bots = 0;
    const std::string service = options.server.empty() ? "the room service" : "the room service at " + options.server;
    const std::string version = engine::NetworkSystem::Of(engine::World::Current()).policy().gameVersion();
    if (!engine::Network::Connect(version, kRegion, nickname)) {
        error = "cannot reach " + service;
        return false;
    }
    // Set ahead of the lobby wait, so that wait already runs under the faults; they take the run's
    // seed.
    if (options.faultDrop > 0.0 || options.faultDelay > 0.0) {
        engine::Network::SetFaultMode({options.faultDrop, options.faultDelay, options.seed});
    }
    if (!stepper.StepUntil([] { return engine::Network::insideLobby(); }, kAnswerSeconds)) {
        error = service + " did not let this peer into its lobby within " + std::to_string(int(kAnswerSeconds)) + " s";
        return false;
    }
    switch (options.room) {
    case SimRoom::Create:
        if (!Create(stepper, options.roomName, nickname, error)) {
            return false;
        }
        break;
    case SimRoom::Join:
        // Only names the room. Joining happens later, so a wrong name does not fail here.
        ToolKit::roomName = options.roomName;
        break;
    case SimRoom::Quick: {
        // The lobby's quick match: a short search, then a room of its own with bots when none is open.
        stepper.StepFor(1.5);
        const std::vector<engine::NetRoomInfo> rooms = engine::Network::GetRoomList();
        const int chosen = online::ChooseQuickMatchRoom(rooms, kDisplayMaxPlayers);
        // A negative index means no room suited; index 0 is a valid choice.
        if (chosen >= 0) {
            engine::Log::Line("Quick match find room:" + rooms[size_t(chosen)].name);
            ToolKit::roomName = rooms[size_t(chosen)].name;
            break;
        }
        engine::Log::Line("Quick match no room, create one");
        stepper.StepFor(1.0);
        // Only this path asks for bots; the others leave the count at 0.
        ToolKit::bots = engine::Random::Range(2, 4);
        stepper.StepFor(1.5);
        if (!Create(stepper, "", nickname, error)) {
            return false;
        }
        break;
    }
    }
    // All three ways end here on success; "join" is empty when this peer made the room itself.
    engine::EventLog::Emit("online_lobby", {{"join", ToolKit::roomName}, {"bots", ToolKit::bots}});
    return true;
}

} // namespace app
